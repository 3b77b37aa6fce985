// The window list and the marker lists in the running editor.
#include <gtest/gtest.h>

#include <string>

#include "core/block.h"
#include "core/window.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

bool shows(const Harness& h, std::string_view text) { return h.screenDump().find(text) != std::string::npos; }

// The box drawn from (row, column): its right frame stands on the screen.
void expectClosedBox(const Harness& h, int top, int bottom) {
    // In code page 437, BB is the upper right corner of a double frame, BC the lower right one and
    // BA its side. A box drawn too wide for the screen would lose them.
    for (int r = top; r <= bottom; ++r) {
        const std::string row = h.row(r);
        const char edge = r == top ? '\xBB' : r == bottom ? '\xBC' : '\xBA';
        EXPECT_NE(row.find(edge), std::string::npos) << "row " << r << "\n" << h.screenDump();
    }
}

TEST(WindowList, ChoosesTheCurrentWindow) {
    Harness h({"a.txt", "b.txt", "c.txt"}, {{"a.txt", "A\r\n"}, {"b.txt", "B\r\n"}, {"c.txt", "C\r\n"}});
    ASSERT_EQ(h.window(), h.window(3));
    h.keys("^J^W");
    // The frame starts on row 8 and window n stands on row 8 + n, so row 11 belongs to window 3.
    EXPECT_EQ(h.row(8)[16], '\xC9') << h.screenDump();
    EXPECT_NE(h.row(8).find(" Fenster"), std::string::npos);
    EXPECT_EQ(h.row(9).substr(17, 3 + h.path("a.txt").size()), " 1 " + h.path("a.txt"));
    EXPECT_EQ(h.row(11).substr(17, 3), " 3 ");
    EXPECT_NE(h.row(1).find("Pfeiltasten"), std::string::npos);
    h.keys("1");
    EXPECT_EQ(h.window(), h.window(1));
    h.keys("^J^W<Dn><Enter>");
    EXPECT_EQ(h.window(), h.window(2));
    h.keys("^J^W<Esc>");
    EXPECT_EQ(h.window(), h.window(2));
    // The zoom goes with the choice.
    h.keys("<F5>^J^W3");
    EXPECT_EQ(h.window(), h.window(3));
    EXPECT_TRUE(h.window()->visible);
    EXPECT_FALSE(h.window(2)->visible);
}

TEST(WindowList, OneWindowIsNoList) {
    Harness h({"a.txt"}, {{"a.txt", "A\r\n"}});
    h.keys("^J^W");
    EXPECT_TRUE(shows(h, "Nur ein Fenster offen!")) << h.screenDump();
}

TEST(WindowList, ALongNameIsShortenedFromTheLeft) {
    // The name alone is longer than a screen row. The list cuts it from the left, marks the cut
    // with AE («) and keeps the end, so the right frame still fits. Two files are open because a
    // single window gets no list.
    const std::string name = std::string(150, 'n') + ".txt";
    Harness h({"a.txt", name}, {{"a.txt", "A\r\n"}});
    h.keys("^J^W");
    expectClosedBox(h, 8, 11);
    const std::string entry = h.row(10).substr(17);
    EXPECT_EQ(entry.substr(0, 4), " 2 \xAE") << h.screenDump();
    EXPECT_NE(entry.find("nnnn.txt \xBA"), std::string::npos) << h.screenDump();
}

TEST(MarkerLists, SetAndGoToMarkersFromTheLists) {
    Harness h({"a.txt", "b.txt"}, {{"a.txt", "eins\r\nzwei\r\ndrei\r\n"}, {"b.txt", "B\r\n"}});
    h.keys("<F6><Dn><Dn>^QD");  // a.txt, line 3, behind "drei"
    // ^K3 at one place twice sets and clears the marker.
    h.keys("^K3");
    EXPECT_TRUE(block.markers[3].isSet());
    h.keys("^K3");
    EXPECT_FALSE(block.markers[3].isSet());

    // From the list: marker 2 here.
    h.keys("<F10>LM");
    EXPECT_EQ(h.row(11).substr(9, 12), "\xC9\xCD\xCD\xCD Marker ") << h.screenDump();
    EXPECT_EQ(h.row(12).substr(10, 14), "  0 noch frei ") << h.screenDump();
    h.keys("2");
    // The menu opens again after setting a marker.
    EXPECT_TRUE(shows(h, "Marker setzen")) << h.screenDump();
    // The reopened menu must be closed before the next keys can go to the text.
    h.keys("<Esc><Esc>");
    ASSERT_TRUE(block.markers[2].isSet());
    // The place behind the four letters of "drei" is column 5.
    EXPECT_EQ(block.markers[2].column, 5);

    // Go there from the other window, through the list.
    h.keys("<F6>^Q^R");
    ASSERT_EQ(h.window(), h.window(2));
    h.keys("<F10>GT");
    // Marker n stands on row 12 + n, so marker 2 is on row 14, with its file name and line.
    EXPECT_EQ(h.row(12).substr(24, 17), "  0 Nicht gesetzt") << h.screenDump();
    EXPECT_EQ(h.row(14).substr(24, 17), "  2 a.txt : 3    ") << h.screenDump();
    h.keys("2");
    EXPECT_EQ(h.window(), h.window(1));
    EXPECT_EQ(h.window()->lineNumber, 3);
    EXPECT_EQ(h.window()->cursorColumn, 5);
    // An unset marker is reported.
    h.keys("<F10>GT0");
    EXPECT_TRUE(shows(h, "Marker nicht gesetzt")) << h.screenDump();
}

TEST(MarkerLists, ALongNameIsShortenedFromTheLeft) {
    const std::string name = std::string(150, 'm') + ".txt";
    Harness h({name}, {});
    h.keys("^K7<F10>GT");
    // Ten markers fill rows 12 to 21 between the frames on rows 11 and 22, which puts marker 7 on
    // row 19. Shortening takes only from the name: the line number behind it stays readable.
    expectClosedBox(h, 11, 22);
    const std::string entry = h.row(19).substr(24);
    EXPECT_EQ(entry.substr(0, 5), "  7 \xAE") << h.screenDump();
    EXPECT_NE(entry.find("mmm.txt : 1 \xBA"), std::string::npos) << h.screenDump();
}

}  // namespace

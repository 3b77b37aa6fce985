// The go-to commands in the running editor: keys in, cursor and screen out.
#include <gtest/gtest.h>

#include <string>

#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/window.h"
#include "edit/paginationLink.h"
#include "tests/support/numberedLines.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// The copy starts behind the first byte of text and runs over the line's whole capacity, not just
// its characters, so callers compare a prefix of it.
std::string currentText(const Harness& h) {
    const Window* w = h.window();
    return std::string(reinterpret_cast<const char*>(w->currentLine->text + 1), size_t(w->currentLine->capacity));
}

bool shows(const Harness& h, std::string_view text) { return h.screenDump().find(text) != std::string::npos; }

// atTop is a demand only when it is true: with false the top line is not checked.
struct LineCase {
    const char* name;
    const char* keys;
    int line;  // number of the line reached
    int column;
    bool atTop;  // the line reached is the first one shown
};

TEST(GotoScenario, GotoLineAndColumn) {
    // 40 numbered lines and the empty line after the last line end.
    const LineCase cases[] = {
        {"a line", "^J^L25<Enter>", 25, 1, true},
        {"from the menu", "<F10>GZ25<Enter>", 25, 1, true},
        {"beyond the end: the last line", "^J^L500<Enter>", 41, 1, true},
        {"plus counts on from the line", "^J^L10<Enter>^J^L+5<Enter>", 15, 1, true},
        {"minus counts back", "^J^L10<Enter>^J^L-3<Enter>", 7, 1, true},
        {"the column stays", "^Q^D^J^L3<Enter>", 3, 8, true},
        {"Esc changes nothing", "<Dn><Dn>^J^L30<Esc>", 3, 1, false},
        {"zero changes nothing", "<Dn>^J^L0<Enter>", 2, 1, false},
        {"a column", "^J^C40<Enter>", 1, 40, false},
        {"a column counted on", "^J^C40<Enter>^J^C+9<Enter>", 1, 49, false},
        {"no column beyond 999", "^J^C1000<Enter>", 1, 1, false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh editor for each case, so a relative answer counts only from what its own keys
        // did: 10 + 5 = 15.
        Harness h({"a.txt"}, {{"a.txt", numberedLines(40)}});
        h.keys(c.keys);
        const Window* w = h.window();
        EXPECT_EQ(w->lineNumber, c.line);
        const std::string expected = c.line <= 40 ? "Zeile " + std::to_string(c.line) : "";
        EXPECT_EQ(currentText(h).substr(0, expected.size()), expected);
        EXPECT_EQ(w->cursorColumn, c.column);
        if (c.atTop) {
            EXPECT_EQ(w->topLine, w->currentLine);
        }
        // The blank behind the number keeps "Zl 1" from matching "Zl 15".
        EXPECT_NE(h.row(2).find("Zl " + std::to_string(c.line) + " "), std::string::npos) << h.screenDump();
    }
}

TEST(GotoScenario, WithPageBreaksShownLinesCountFromTheTextsStart) {
    Harness h({"a.txt"}, {{"a.txt", numberedLines(130)}});
    h.keys("^O^B^J^L70<Enter>");
    // Pagination keeps the line within its page there.
    h.window()->lineNumber = 10;
    h.keys("^J^L+5<Enter>");
    EXPECT_EQ(currentText(h).substr(0, 8), "Zeile 75");
}

TEST(GotoScenario, BackToThePreviousPosition) {
    Harness h({"a.txt", "b.txt"}, {{"a.txt", numberedLines(40)}, {"b.txt", numberedLines(5)}});
    h.keys("<F6><Dn><Dn>^QD");  // a.txt, line 3, column 8
    h.keys("^Q^C");
    ASSERT_EQ(h.window()->lineNumber, 41);
    h.keys("^Q^P");
    EXPECT_EQ(h.window()->lineNumber, 3);
    EXPECT_EQ(h.window()->cursorColumn, 8);
    h.keys("^Q^P");
    EXPECT_EQ(h.window()->lineNumber, 41);
    // Into the window it was in.
    h.keys("<F6>");
    ASSERT_EQ(h.window(), h.window(2));
    h.keys("^Q^P");
    EXPECT_EQ(h.window(), h.window(1));
    EXPECT_EQ(h.window()->lineNumber, 41);
}

TEST(GotoScenario, AnAnswerThatIsNoNumberIsReported) {
    Harness h({"a.txt"}, {{"a.txt", numberedLines(5)}});
    h.keys("^J^L3x<Enter>");
    EXPECT_TRUE(shows(h, "Ungültige Integerzahl")) << h.screenDump();
    h.keys("<Esc>");
    EXPECT_EQ(h.window()->lineNumber, 1);
}

TEST(GotoScenario, PageWithoutPageNumbers) {
    Harness h({"a.txt"}, {{"a.txt", numberedLines(130)}});
    h.keys("^J^P");
    EXPECT_TRUE(shows(h, "Seitenumbruch nicht aktiv")) << h.screenDump();
    h.keys("<Esc>");
    h.keys("^O^B");
    ASSERT_TRUE(h.window()->showPageBreaks);
    // 60 text lines to a page: pages start on lines 1, 61 and 121.
    const LineCase cases[] = {
        {"page 2", "^J^P2<Enter>", 61, 1, false},
        {"page 0 is page 1", "^J^P2<Enter>^J^P0<Enter>", 1, 1, false},
        {"5000 is the last page there is", "^J^P5000<Enter>", 131, 1, false},
        {"counted on", "^J^P2<Enter>^J^P+1<Enter>", 121, 1, false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one editor because page breaks must stay switched on, so each one goes
        // back to the top of the text first.
        h.keys("^Q^R");
        h.keys(c.keys);
        // The text is compared and not lineNumber, which counts within the page while page breaks
        // are shown.
        const std::string expected = c.line <= 130 ? "Zeile " + std::to_string(c.line) : "";
        EXPECT_EQ(currentText(h).substr(0, expected.size()), expected);
        EXPECT_EQ(h.window()->cursorColumn, 1);
    }
}

}  // namespace

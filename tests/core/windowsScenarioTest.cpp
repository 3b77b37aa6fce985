// Windows in the running editor: keys in, screen out.
#include <gtest/gtest.h>

#include <string>

#include "core/window.h"
#include "platform/cp437.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// Each line ends in CR LF, the last one too, and its number makes it recognisable on the screen:
// numberedLines("a", 60) gives "a 1" to "a 60".
std::string numberedLines(const std::string& prefix, int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += prefix + " " + std::to_string(i) + "\r\n";
    return text;
}

TEST(WindowsScenario, AShorterTerminalRefitsTheWindowsAndKeepsTheCursors) {
    HarnessOptions options;
    options.rows = 40;
    Harness h({"a.txt", "b.txt", "c.txt"},
              {{"a.txt", numberedLines("a", 60)}, {"b.txt", numberedLines("b", 60)}, {"c.txt", numberedLines("c", 60)}},
              options);
    ASSERT_EQ(h.windowCount(), 3);
    ASSERT_EQ(h.window(1)->bottomRow, 21);
    h.keys("<F6>");  // to the first window
    for (int i = 0; i < 17; ++i) h.keys("<Dn>");
    ASSERT_EQ(h.window(1)->cursorRow, 18);

    // With 25 rows the first window shrinks to rows 2 to 13, which leaves 11 text rows. Row 18 no
    // longer exists, so the text has to scroll until "a 18" stands on row 11.
    h.resize(25);
    h.keys("");
    EXPECT_EQ(h.window(1)->topRow, 2);
    EXPECT_EQ(h.window(1)->bottomRow, 13);
    EXPECT_EQ(h.window(2)->topRow, 14);
    EXPECT_EQ(h.window(3)->bottomRow, 25);
    // The cursor's line stays on screen, at the window's last row.
    const Window* w = h.window(1);
    EXPECT_EQ(w->cursorRow, w->bottomRow - w->firstTextRow + 1);
    const std::string cursorLine(reinterpret_cast<const char*>(w->currentLine->text + 1), 4);
    EXPECT_EQ(cursorLine.substr(0, 2), "a ");
    EXPECT_EQ(h.row(13).substr(0, 4), cursorLine) << h.screenDump();
    EXPECT_EQ(h.row(14).substr(4, 5), "b.txt") << h.screenDump();

    h.resize(40);
    h.keys("");
    EXPECT_EQ(h.window(3)->bottomRow, 40);
    EXPECT_EQ(h.row(2).substr(4, 5), "a.txt") << h.screenDump();
}

TEST(WindowsScenario, TheZoomGoesWithTheWindowSwitch) {
    Harness h({"eins.txt", "zwei.txt"}, {{"eins.txt", "Erste Datei\r\n"}, {"zwei.txt", "Zweite Datei\r\n"}});
    const auto shows = [&](const std::string& text) { return h.screenDump().find(text) != std::string::npos; };
    h.keys("<F5>");
    // The zoom mark and the blank after it fill the four cells that are blank in an unzoomed
    // status line, so the name starts at the same column either way.
    EXPECT_EQ(h.row(2).substr(0, 12), "\x10Z\x11 zwei.txt") << h.screenDump();
    EXPECT_TRUE(shows("Zweite Datei"));
    EXPECT_FALSE(shows("Erste Datei"));
    h.keys("<F6>");
    EXPECT_EQ(h.row(2).substr(0, 12), "\x10Z\x11 eins.txt") << h.screenDump();
    EXPECT_TRUE(shows("Erste Datei"));
    EXPECT_FALSE(shows("Zweite Datei"));
    EXPECT_FALSE(shows("zwei.txt"));
    h.keys("<F5>");
    EXPECT_EQ(h.row(2).substr(0, 12), "    eins.txt") << h.screenDump();
    EXPECT_EQ(h.row(14).substr(0, 12), "    zwei.txt") << h.screenDump();
}

}  // namespace

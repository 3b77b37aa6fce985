// The window height command in the running editor.
#include <gtest/gtest.h>

#include <string>

#include "core/window.h"
#include "tests/support/numberedLines.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// Strings the same key name together n times for a key script. The tests use it to press an arrow
// more often than the border can move, which shows where it stops, and to walk the cursor down a
// known number of lines.
std::string repeated(const char* key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key;
    return keys;
}

struct HeightCase {
    const char* name;
    std::string keys;
    // The lower window always starts one row below this and ends in row 25, so this one number
    // describes both. Two presses of Up take it from 13 to 11.
    int upperBottom;  // the rows of the window above the border: 2..upperBottom
};

TEST(WindowHeight, TheArrowsMoveTheBorder) {
    // Two windows of 11 text rows: 2..13 and 14..25; the second is current.
    const HeightCase cases[] = {
        {"the last window moves its top border", "^O^S<Up><Up><Enter>", 11},
        {"up until the upper window has two text rows", "^O^S" + repeated("<Up>", 20) + "<Enter>", 4},
        {"down until the lower one has two", "^O^S" + repeated("<Dn>", 20) + "<Enter>", 22},
        {"another window moves its bottom border", "<F6>^O^S<Dn><Dn><Dn><Enter>", 16},
        {"a tab line counts as no text row", "<F6>^O^T<F6>^O^S" + repeated("<Up>", 20) + "<Enter>", 5},
        {"Esc ends it too", "^O^S<Up><Esc>", 12},
        {"other keys do nothing", "^O^Sx<F2><Up><Enter>", 12},
        {"the control keys of the arrows move it too", "^O^S^E^E^X<Enter>", 12},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h({"a.txt", "b.txt"}, {{"a.txt", numberedLines(30)}, {"b.txt", numberedLines(30)}});
        h.keys(c.keys);
        EXPECT_EQ(h.window(1)->topRow, 2);
        EXPECT_EQ(h.window(1)->bottomRow, c.upperBottom);
        EXPECT_EQ(h.window(2)->topRow, c.upperBottom + 1);
        EXPECT_EQ(h.window(2)->bottomRow, 25);
        EXPECT_EQ(h.row(c.upperBottom + 1).substr(4, 5), "b.txt") << h.screenDump();
        EXPECT_FALSE(h.window(1)->modified);
        EXPECT_FALSE(h.window(2)->modified);
    }
}

TEST(WindowHeight, TheShrinkingWindowKeepsItsCursor) {
    Harness h({"a.txt", "b.txt"}, {{"a.txt", numberedLines(30)}, {"b.txt", numberedLines(30)}});
    h.keys("<F6>" + repeated("<Dn>", 9) + "<F6>^O^S");
    EXPECT_NE(h.row(1).find("Fenstergr\x94\xE1"
                            "e einstellen"),
              std::string::npos)
        << h.screenDump();
    h.keys(repeated("<Up>", 9) + "<Enter>");
    const Window* upper = h.window(1);
    ASSERT_EQ(upper->bottomRow, 4);
    EXPECT_EQ(upper->lineNumber, 10);
    EXPECT_EQ(upper->cursorRow, 2);
    EXPECT_EQ(h.row(4).substr(0, 9), "Zeile 10 ") << h.screenDump();
}

TEST(WindowHeight, OneWindowOnTheScreenHasNoBorder) {
    for (const char* keys : {"^O^S", "<F6><F5>^O^S"}) {
        SCOPED_TRACE(keys);
        // Only the second script opens two files. There F5 has to leave a single window showing,
        // so the command must refuse although another window exists.
        const bool two = std::string(keys) != "^O^S";
        Harness h(two ? std::vector<std::string>{"a.txt", "b.txt"} : std::vector<std::string>{"a.txt"},
                  {{"a.txt", "A\r\n"}, {"b.txt", "B\r\n"}});
        h.keys(keys);
        EXPECT_NE(h.screenDump().find("Nur ein Fenster offen!"), std::string::npos) << h.screenDump();
    }
}

}  // namespace

// Find, replace and repeat as a user does them: keys in, the cursor, the
// screen and the saved file out.
#include <gtest/gtest.h>

#include "command/messages.h"
#include "core/window.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// Text, Enter, then the options; ^X clears what the fields propose from
// the last search (typing replaces a proposal only as the first key).
std::string findKeys(std::string_view what, std::string_view options) {
    return "^Q^F^X" + std::string(what) + "<Enter>^X" + std::string(options) + "<Enter>";
}
std::string replaceKeys(std::string_view what, std::string_view with, std::string_view options) {
    return "^Q^A^X" + std::string(what) + "<Enter>^X" + std::string(with) + "<Enter>^X" + std::string(options) +
           "<Enter>";
}

bool screenShows(const Harness& h, std::string_view text) {
    for (int r = 1; r <= 25; ++r)
        if (h.row(r).find(text) != std::string::npos) return true;
    return false;
}

TEST(SearchScenario, FindMovesBehindTheHitAndBackwardOntoIt) {
    Harness h({"s.txt"}, {{"s.txt", "eins zwei\r\ndrei zwei vier\r\n"}});
    h.keys(findKeys("zwei", ""));
    EXPECT_EQ(h.window()->lineNumber, 1);
    EXPECT_EQ(h.window()->cursorColumn, 10);
    h.keys("^L");
    EXPECT_EQ(h.window()->lineNumber, 2);
    EXPECT_EQ(h.window()->cursorColumn, 10);
    h.keys(findKeys("eins", "b"));
    EXPECT_EQ(h.window()->lineNumber, 1);
    EXPECT_EQ(h.window()->cursorColumn, 1);
    // Nothing more to find: the message box says so and the cursor stays.
    h.keys(findKeys("fehlt", ""));
    EXPECT_EQ(h.window()->cursorColumn, 1);
    EXPECT_TRUE(screenShows(h, "<Esc>")) << h.screenDump();
    h.keys("<Esc>");
}

TEST(SearchScenario, ReplaceAsksAtEachHitAndAllReplacesTheRest) {
    Harness h({"r.txt"}, {{"r.txt", "ab ab ab\r\nab\r\n"}});
    h.keys(replaceKeys("ab", "xyz", "g"));
    // The first hit is shown with the question: skip it, take the next,
    // then all the rest.
    h.keys("n");
    h.keys("j");
    h.keys("a");
    h.keys("<F2>");
    EXPECT_EQ(h.readFile("r.txt"), "ab xyz xyz\r\nxyz\r\n\x1a");
}

TEST(SearchScenario, QuitStopsReplacingAndRepeatUsesTheLastStrings) {
    Harness h({"q.txt"}, {{"q.txt", "a-a-a-a\r\n"}});
    h.keys(replaceKeys("a", "B", ""));
    h.keys("j");
    EXPECT_EQ(h.row(3).substr(0, 7), "B-a-a-a");
    // ^L repeats without asking again for the strings.
    h.keys("^L");
    h.keys("q");
    EXPECT_EQ(h.row(3).substr(0, 7), "B-a-a-a");
    h.keys(replaceKeys("a", "C", "gn"));
    EXPECT_EQ(h.row(3).substr(0, 7), "B-C-C-C");
}

TEST(SearchScenario, WholeWordsAndCaseFolding) {
    Harness h({"w.txt"}, {{"w.txt", "Der der derber DER.\r\n"}});
    h.keys(replaceKeys("der", "_", "gnwu"));
    EXPECT_EQ(h.row(3).substr(0, 16), "_ _ derber _.   ");
}

TEST(SearchScenario, ReplacingWithinTheBlockOnly) {
    Harness h({"l.txt"}, {{"l.txt", "x x\r\nx x\r\nx x\r\n"}});
    h.keys("<Dn>^K^B<End>^K^K");
    h.keys(replaceKeys("x", "y", "lgn"));
    EXPECT_EQ(h.row(3).substr(0, 3), "x x");
    EXPECT_EQ(h.row(4).substr(0, 3), "y y");
    EXPECT_EQ(h.row(5).substr(0, 3), "x x");
}

TEST(SearchScenario, AbortKeyStopsAReplaceWithQuestions) {
    Harness h({"u.txt"}, {{"u.txt", "aaa\r\n"}});
    h.keys(replaceKeys("a", "b", "g"));
    h.keys("^U");
    h.keys("<Esc>");
    EXPECT_EQ(h.row(3).substr(0, 3), "aaa");
}

}  // namespace

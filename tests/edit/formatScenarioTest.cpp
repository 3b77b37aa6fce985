// Margins, reformatting, tabs and centring as a user does them: the
// settings prompts, ^B, Tab, ^O^C; keys in, text out.
#include <gtest/gtest.h>

#include "core/window.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

std::string rowText(const Harness& h, int r) {
    std::string s = h.row(r);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Word wrap on, margins 1 and 20 through their prompts (^X clears the
// proposed value).
void narrowMargins(Harness& h) {
    h.keys("^O^W");
    h.keys("^O^L^X1<Enter>");
    h.keys("^O^R^X20<Enter>");
    ASSERT_TRUE(h.window()->wordWrap);
    ASSERT_EQ(h.window()->permanentLeftMargin, 1);
    ASSERT_EQ(h.window()->rightMargin, 20);
}

TEST(FormatScenario, ReformattingAParagraphBetweenTheMargins) {
    Harness h({"p.txt"}, {{"p.txt", "eins zwei\r\ndrei vier fuenf\r\nsechs sieben acht neun\r\n\r\nzehn\r\n"}});
    narrowMargins(h);
    h.keys("^B");
    EXPECT_EQ(rowText(h, 3), "eins zwei drei vier");
    EXPECT_EQ(rowText(h, 4), "fuenf sechs sieben");
    EXPECT_EQ(rowText(h, 5), "acht neun");
    // The empty line ends the paragraph: the next one stays.
    EXPECT_EQ(rowText(h, 6), "");
    EXPECT_EQ(rowText(h, 7), "zehn");
}

TEST(FormatScenario, JustifiedLinesEndAtTheRightMargin) {
    Harness h({"j.txt"}, {{"j.txt", "aaa bbb ccc ddd eee fff\r\n"}});
    narrowMargins(h);
    h.keys("^O^J^B");
    // One blank to spread over four gaps: the middle one takes it.
    EXPECT_EQ(rowText(h, 3), "aaa bbb  ccc ddd eee");
    EXPECT_EQ(rowText(h, 4), "fff");
}

TEST(FormatScenario, TypingWrapsAtTheMarginAndATemporaryMarginIndents) {
    Harness h({"t.txt"}, {{"t.txt", ""}});
    narrowMargins(h);
    h.keys("1. <F4>Ein Satz, der hier umbricht");
    EXPECT_EQ(rowText(h, 3), "1. Ein Satz, der");
    EXPECT_EQ(rowText(h, 4), "   hier umbricht");
}

TEST(FormatScenario, TabInsertsUpToTheNextStopOrMovesInOverwrite) {
    Harness h({"b.txt"}, {{"b.txt", "ab\r\ncdefghijklmn\r\n"}});
    h.keys("<Tab>");
    EXPECT_EQ(rowText(h, 3), "        ab");
    EXPECT_EQ(h.window()->cursorColumn, 9);
    h.keys("<Dn><Home><Ins><Tab>");
    EXPECT_EQ(rowText(h, 4), "cdefghijklmn");
    EXPECT_EQ(h.window()->cursorColumn, 9);
}

TEST(FormatScenario, CentringALine) {
    Harness h({"c.txt"}, {{"c.txt", "Titel\r\n"}});
    h.keys("^O^L^X1<Enter>^O^R^X21<Enter>");
    h.keys("^O^C");
    EXPECT_EQ(rowText(h, 3), "        Titel");
    h.keys("<F2>");
    EXPECT_EQ(h.readFile("c.txt"), "        Titel\r\n\x1a");
}

}  // namespace

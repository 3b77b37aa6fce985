// Replace: one hit (replaceAt) with its block and marker shifts, and the
// command with its options, answers, line ends and limits.
#include "tests/edit/editFixture.h"
#include "search/find.h"
#include "search/replace.h"

using namespace meridox;

namespace {

constexpr std::string_view TypedLineEnd = "\x10\x0d\x10\x0a";

// The answers to the question box, as typed.
const std::string Yes = "j", No = "n", All = "A", Quit = "q";

struct ReplaceTest : EditFixture {
    // Runs replace with the three strings typed into the box.
    void replaceText(std::string_view what, std::string_view with, std::string_view options,
                     std::vector<std::string> answers = {}) {
        replies(std::move(answers));
        pushKeys(std::string(what) + "\r\x18" + std::string(with) + "\r\x18" + std::string(options) + "\r");
        run(replace);
        flushKeys();
    }
    void setMarker(int n, int line, int column) {
        block.markers[size_t(n)] = {lineAt(line), column};
        lineAt(line)->flags |= LineHasMarker;
    }
};

struct ReplaceAtCase {
    const char* name;
    const char* with;
    const char* line;          // afterwards
    int blockBegin, blockEnd;  // 0 0: the block is gone
    int marker5, marker10;
};

TEST_F(ReplaceTest, ReplaceAtShiftsBlockAndMarkersBehindTheHit) {
    // "Wort" at 5..8, the block around it, markers on its first cell and on
    // the "h" of "hier".
    const ReplaceAtCase cases[] = {
        {"same length", "Satz", "ein Satz hier", 5, 9, 5, 10},
        {"longer", "W\x94rter", "ein W\x94rter hier", 5, 11, 5, 12},
        {"shorter", "W", "ein W hier", 5, 6, 5, 7},
        {"deleted", "", "ein  hier", 0, 0, 5, 6},
    };
    for (const ReplaceAtCase& c : cases) {
        setText({"ein Wort hier", "zwei"});
        markBlock(lineAt(1), 5, lineAt(1), 9);
        setMarker(0, 1, 5);
        setMarker(1, 1, 10);
        searchState.searchText = "Wort";
        searchState.replaceText = c.with;
        w->modified = false;
        ASSERT_TRUE(replaceAt(5)) << c.name;
        EXPECT_EQ(lineText(lineAt(1)), c.line) << c.name;
        EXPECT_EQ(block.blockBegin.column, c.blockBegin) << c.name;
        EXPECT_EQ(block.blockEnd.column, c.blockEnd) << c.name;
        EXPECT_EQ(block.markers[0].column, c.marker5) << c.name;
        EXPECT_EQ(block.markers[1].column, c.marker10) << c.name;
        EXPECT_TRUE(w->modified) << c.name;
    }
}

TEST_F(ReplaceTest, GrowingIsRefusedOnlyWhenTheTextPasses999Cells) {
    setText({"ab"});
    // A buffer grown to the limit by earlier typing, holding little text.
    ASSERT_TRUE(ensureCapacity(lineAt(1), MaxLineCells, true));
    searchState.searchText = "a";
    searchState.replaceText = "xyz";
    EXPECT_TRUE(replaceAt(1));
    EXPECT_EQ(lineText(lineAt(1)), "xyzb");
    EXPECT_FALSE(editor.commandFailed);

    setText({std::string(MaxLineCells - 1, 'a')});
    EXPECT_FALSE(replaceAt(1));
    EXPECT_EQ(lineText(lineAt(1)), std::string(MaxLineCells - 1, 'a'));
    EXPECT_TRUE(shownMessage(Msg::LineTooLong));
    EXPECT_TRUE(shownMessage(Msg::NoMemory));
}

TEST_F(ReplaceTest, HitReachingPastTheBufferIsWrittenSafely) {
    // A loaded last line has no cell behind its text; a pattern ending in a
    // blank still matches there.
    setText({"ab"});
    searchState.searchText = "b ";
    searchState.replaceText = "cd";
    EXPECT_TRUE(replaceAt(2));
    EXPECT_EQ(lineText(lineAt(1)), "acd");
}

TEST_F(ReplaceTest, GlobalWithoutAskingReplacesEveryOccurrence) {
    setText({"der Hund und der Hund", "", "Hund"});
    cursorTo(3, 5);
    replaceText("Hund", "Katze", "gn");
    EXPECT_EQ(text(), (std::vector<std::string>{"der Katze und der Katze", "", "Katze"}));
    EXPECT_FALSE(shownMessage(Msg::NotFound));
    EXPECT_EQ(searchState.lastSearchKind, SearchKind::Replace);
}

TEST_F(ReplaceTest, WithoutAskingTheCountDecides) {
    setText({"a a a a"});
    replaceText("a", "b", "n");
    EXPECT_EQ(text()[0], "b a a a");
    cursorTo(1, 1);
    replaceText("a", "b", "n2");
    EXPECT_EQ(text()[0], "b b b a");
    EXPECT_EQ(w->cursorColumn, 6);
}

TEST_F(ReplaceTest, AnswersYesNoAllAndQuit) {
    setText({"a a a a a"});
    replaceText("a", "b", "g", {Yes, No, All});
    EXPECT_EQ(text()[0], "b a b b b");
    EXPECT_EQ(waits(), 3);

    setText({"a a a a a"});
    replaceText("a", "b", "g", {Yes, Quit});
    EXPECT_EQ(text()[0], "b a a a a");
    // Quit skips the hit at column 3 and leaves the cursor behind it.
    EXPECT_EQ(w->cursorColumn, 4);

    setText({"a a a"});
    replaceText("a", "b", "g", {Yes, "\x1b"});
    EXPECT_EQ(text()[0], "b a a");
    EXPECT_FALSE(shownMessage(Msg::NotFound));
}

TEST_F(ReplaceTest, HitRightBehindASkippedOneIsStillOffered) {
    setText({"abab"});
    replaceText("ab", "xyz", "g", {No, Yes});
    EXPECT_EQ(text()[0], "abxyz");
    EXPECT_EQ(waits(), 2);
}

TEST_F(ReplaceTest, TrailingLineEndReplacesTheTextAndKeepsTheBreak) {
    setText({"ax", "bx", "cx"});
    const std::string x = std::string("x") + std::string(TypedLineEnd);
    const std::string y = std::string("y") + std::string(TypedLineEnd);
    replaceText(x, y, "gn");
    EXPECT_EQ(text(), (std::vector<std::string>{"ay", "by", "cx"}));
}

TEST_F(ReplaceTest, TextBeforeALineEndGoesInOncePerLine) {
    setText({"ab", "cd", "ef"});
    replaceText(TypedLineEnd, "!", "gn");
    EXPECT_EQ(text(), (std::vector<std::string>{"ab!", "cd!", "ef"}));
    EXPECT_FALSE(shownMessage(Msg::LineTooLong));
}

TEST_F(ReplaceTest, BackwardOverShortLinesFindsEveryLineEnd) {
    setText({"x", "x", "end"});
    replaceText(std::string("x") + std::string(TypedLineEnd), "y", "gbn");
    EXPECT_EQ(text(), (std::vector<std::string>{"y", "y", "end"}));
}

TEST_F(ReplaceTest, LineTooLongEndsTheRunAndKeepsEarlierReplacements) {
    const std::string full = "a" + std::string(MaxLineCells - 1, 'c');
    setText({"ab", full, "ab"});
    replaceText("a", "aa", "gn");
    EXPECT_EQ(text(), (std::vector<std::string>{"aab", full, "ab"}));
    EXPECT_TRUE(shownMessage(Msg::LineTooLong));
    EXPECT_TRUE(shownMessage(Msg::NoMemory));
    EXPECT_FALSE(shownMessage(Msg::NotFound));
}

TEST_F(ReplaceTest, WithinBlockFollowsTheShiftedBlockEnd) {
    setText({"a a a a"});
    markBlock(lineAt(1), 3, lineAt(1), 6);
    replaceText("a", "bb", "ln");
    EXPECT_EQ(text()[0], "a bb bb a");
    EXPECT_EQ(block.blockEnd.column, 8);
}

TEST_F(ReplaceTest, NothingFoundSaysSo) {
    setText({"abc"});
    replaceText("x", "y", "");
    EXPECT_TRUE(shownMessage(Msg::NotFound));
    EXPECT_EQ(text()[0], "abc");
}

TEST_F(ReplaceTest, EscInThePromptLeavesNothingToRepeat) {
    setText({"abc"});
    replaceText("a", "b", "n");
    ASSERT_EQ(searchState.lastSearchKind, SearchKind::Replace);
    pushKeys("a\x1b");
    run(replace);
    EXPECT_EQ(searchState.lastSearchKind, SearchKind::Nothing);
    setText({"abc"});
    run(repeatFind);
    EXPECT_EQ(text()[0], "abc");
}

TEST_F(ReplaceTest, RepeatUsesTheStoredStrings) {
    setText({"a a a"});
    replaceText("a", "b", "n");
    EXPECT_EQ(text()[0], "b a a");
    run(repeatFind);
    EXPECT_EQ(text()[0], "b b a");
    EXPECT_EQ(waits(), 0);
}

}  // namespace

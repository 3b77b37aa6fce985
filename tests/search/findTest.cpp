// Find, the option string, the search engine and the repeat command,
// driven by direct calls with the prompts answered from the key queue.
#include "tests/edit/editFixture.h"
#include "core/blockCommands.h"
#include "search/find.h"

using namespace meridox;

namespace {

constexpr std::string_view Enter = "\r";
// ^P then the control key: how CR and LF get into a search string.
constexpr std::string_view TypedLineEnd = "\x10\x0d\x10\x0a";

struct FindTest : EditFixture {
    // Runs find with the search text and options typed into the box (^X
    // first clears the options proposed from the last search).
    void findText(std::string_view what, std::string_view options) {
        pushKeys(std::string(what) + std::string(Enter) + "\x18" + std::string(options) + std::string(Enter));
        run(find);
        flushKeys();
    }
    void repeat() {
        run(repeatFind);
        flushKeys();
    }
};

struct OptionCase {
    const char* text;
    bool ignoreCase, backward, global, wholeWords, withinBlock, askEach;
    int count;
};

TEST_F(FindTest, OptionStringSetsFlagsAndCount) {
    const OptionCase cases[] = {
        {"", false, false, false, false, false, true, 1},    {"ubgwln", true, true, true, true, true, false, 1},
        {"UBGWLN", true, true, true, true, true, false, 1},  {"3", false, false, false, false, false, true, 3},
        {"u12b", true, true, false, false, false, true, 12}, {"0", false, false, false, false, false, true, 0},
        {"x?-", false, false, false, false, false, true, 1}, {"32767", false, false, false, false, false, true, 32767},
    };
    for (const OptionCase& c : cases) {
        searchState.optionText = c.text;
        // Flags from an earlier parse never survive.
        searchState.ignoreCase = searchState.searchBackward = searchState.searchGlobal = true;
        searchState.askEach = false;
        searchState.repeatCount = 99;
        ASSERT_TRUE(parseSearchOptions()) << c.text;
        EXPECT_EQ(searchState.ignoreCase, c.ignoreCase) << c.text;
        EXPECT_EQ(searchState.searchBackward, c.backward) << c.text;
        EXPECT_EQ(searchState.searchGlobal, c.global) << c.text;
        EXPECT_EQ(searchState.wholeWords, c.wholeWords) << c.text;
        EXPECT_EQ(searchState.withinBlock, c.withinBlock) << c.text;
        EXPECT_EQ(searchState.askEach, c.askEach) << c.text;
        EXPECT_EQ(searchState.repeatCount, c.count) << c.text;
    }
}

TEST_F(FindTest, CountBeyondSixteenBitsIsRefused) {
    searchState.optionText = "g99999";
    EXPECT_FALSE(parseSearchOptions());
    EXPECT_EQ(searchState.repeatCount, 1);
    EXPECT_TRUE(editor.commandFailed);
    EXPECT_TRUE(shownMessage(Msg::InvalidInteger));
}

TEST_F(FindTest, ForwardLeavesCursorBehindHitBackwardOnIt) {
    setText({"eins zwei drei zwei vier"});
    findText("zwei", "");
    EXPECT_EQ(w->cursorColumn, 10);
    findText("zwei", "");
    EXPECT_EQ(w->cursorColumn, 20);
    findText("zwei", "b");
    EXPECT_EQ(w->cursorColumn, 16);
    // From the first character of a hit, backward finds only hits ending
    // before it.
    findText("zwei", "b");
    EXPECT_EQ(w->cursorColumn, 6);
    findText("zwei", "b");
    EXPECT_EQ(w->cursorColumn, 6);
    EXPECT_TRUE(shownMessage(Msg::NotFound));
}

TEST_F(FindTest, MovesAcrossLinesAndKeepsLineNumber) {
    setText({"alpha", "beta", "", "gamma beta", "delta"});
    findText("beta", "2");
    EXPECT_EQ(cursorLine(), 4);
    EXPECT_EQ(w->lineNumber, 4);
    EXPECT_EQ(w->cursorColumn, 11);
    findText("alpha", "b");
    EXPECT_EQ(cursorLine(), 1);
    EXPECT_EQ(w->lineNumber, 1);
    EXPECT_EQ(w->cursorColumn, 1);
}

// The lines of a loaded text lie one behind the other in memory and are
// scanned together: a place that runs from one line into the next is no
// hit, and the line number stays right.
TEST_F(FindTest, HitsInALongLoadedTextAreFoundInTheirOwnLine) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 1200; ++i) lines.push_back("Zeile " + std::to_string(i) + " ab");
    lines[700] = "cd Zeile 701 ab cd";  // "ab", a line break, "cd" first
    lines[1100] = "ab cd";
    setText(lines);
    // Nothing lies between the cells of one line and the next.
    findText("abcd", "");
    EXPECT_TRUE(shownMessage(Msg::NotFound));
    EXPECT_EQ(cursorLine(), 1);
    forgetSnapshots();
    findText("ab cd", "");
    EXPECT_EQ(cursorLine(), 701);
    EXPECT_EQ(w->lineNumber, 701);
    EXPECT_EQ(w->cursorColumn, 19);
    findText("ab cd", "");
    EXPECT_EQ(cursorLine(), 1101);
    EXPECT_EQ(w->lineNumber, 1101);
    EXPECT_EQ(w->cursorColumn, 6);
    findText("ab cd", "");
    EXPECT_EQ(cursorLine(), 1101);
    EXPECT_TRUE(shownMessage(Msg::NotFound));
    // Whole words: a hit inside a longer word is passed over.
    lines[1100] = "xab cd ab cd";
    setText(lines);
    findText("ab cd", "2w");
    EXPECT_EQ(cursorLine(), 1101);
    EXPECT_EQ(w->lineNumber, 1101);
    EXPECT_EQ(w->cursorColumn, 13);
}

TEST_F(FindTest, BackwardFromBeyondTheTextSearchesTheWholeLine) {
    setText({"abc abc"});
    cursorTo(1, 40);
    findText("abc", "b");
    EXPECT_EQ(w->cursorColumn, 5);
}

// A code page 437 text folds only a-z; a UTF-8 text every letter.
TEST_F(FindTest, IgnoringCaseFoldsAsciiLettersInCodePage437AndAllInUtf8) {
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8);
        w->encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
        w->cellTable = utf8 ? makeCellTable() : nullptr;
        setText({"xx ABC \x8e"});  // 8Eh is Ä
        findText("abc", "u");
        EXPECT_EQ(w->cursorColumn, 7);
        cursorTo(1, 1);
        forgetSnapshots();
        findText("\x84", "u");  // ä
        EXPECT_EQ(w->cursorColumn, utf8 ? 9 : 1);
        EXPECT_EQ(shownMessage(Msg::NotFound), !utf8);
    }
}

TEST_F(FindTest, WholeWordsAtStartsEndsAndPunctuation) {
    struct Case {
        const char* line;
        int column;  // where the cursor ends, 1 when not found
    };
    const Case cases[] = {
        {"Kanne", 1},
        {"Kanne an", 9},
        {"an Kanne", 3},
        {"Kanne an, Tanne", 9},
        {"Kanne (an) x", 10},
        {"ankern Kanne", 1},
        // A rejected hit just before the end still lets the last one count.
        {"anan an", 8},
        {"xan an", 7},
    };
    for (const Case& c : cases) {
        setText({c.line, "next"});
        findText("an", "w");
        EXPECT_EQ(w->cursorColumn, c.column) << c.line;
        EXPECT_EQ(cursorLine(), 1) << c.line;
    }
}

TEST_F(FindTest, WholeWordHitRightAtTheEndOfTheCopyAfterARejectedOne) {
    // The blank behind "x" touches the word; the one after it ends the
    // copy of the last line and is a whole word.
    setText({"x"});
    findText(" ", "w");
    EXPECT_EQ(w->cursorColumn, 4);
    EXPECT_FALSE(shownMessage(Msg::NotFound));
}

TEST_F(FindTest, WholeWordBackwardSkipsPartsOfWords) {
    setText({"an Kanne anx"});
    cursorTo(1, 13);
    findText("an", "wb");
    EXPECT_EQ(w->cursorColumn, 1);
    EXPECT_FALSE(shownMessage(Msg::NotFound));
}

TEST_F(FindTest, LineEndInSearchStringMatchesAtEveryLineButTheLast) {
    setText({"ax", "bx", "cx"});
    findText(std::string("x") + std::string(TypedLineEnd), "");
    EXPECT_EQ(cursorLine(), 1);
    EXPECT_EQ(w->cursorColumn, 5);
    findText(std::string("x") + std::string(TypedLineEnd), "");
    EXPECT_EQ(cursorLine(), 2);
    findText(std::string("x") + std::string(TypedLineEnd), "");
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_TRUE(shownMessage(Msg::NotFound));
}

TEST_F(FindTest, CountFindsTheNthOccurrence) {
    setText({"a1 a2", "a3 a4"});
    findText("a", "3");
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_EQ(w->cursorColumn, 2);
    // Only the last hit waits for a key.
    EXPECT_EQ(waits(), 1);
}

TEST_F(FindTest, GlobalStartsAtTextBeginOrEnd) {
    setText({"wort eins", "zwei wort", "drei"});
    cursorTo(2, 10);
    findText("wort", "g");
    EXPECT_EQ(cursorLine(), 1);
    EXPECT_EQ(w->cursorColumn, 5);
    cursorTo(1, 1);
    findText("wort", "gb");
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_EQ(w->cursorColumn, 6);
}

TEST_F(FindTest, WithinOneLineBlockBothEndsCount) {
    setText({"abc abc abc abc"});
    markBlock(lineAt(1), 5, lineAt(1), 9);
    findText("abc", "l");
    EXPECT_EQ(w->cursorColumn, 8);
    findText("abc", "");
    EXPECT_EQ(w->cursorColumn, 12);
    // The hit at the end column counts; the one behind it does not.
    cursorTo(1, 1);
    findText("abc", "l2");
    EXPECT_EQ(w->cursorColumn, 12);
    cursorTo(1, 1);
    findText("abc", "l3");
    EXPECT_TRUE(shownMessage(Msg::NotFound));
}

TEST_F(FindTest, WithinBlockStopsAtTheBlockEndLine) {
    setText({"x", "y abc", "z", "abc"});
    markBlock(lineAt(1), 1, lineAt(3), 1);
    findText("abc", "l");
    EXPECT_EQ(cursorLine(), 2);
    findText("abc", "l2");
    EXPECT_TRUE(shownMessage(Msg::NotFound));
}

TEST_F(FindTest, WithinBlockWithoutBlockIsRefused) {
    setText({"abc"});
    cursorTo(1, 2);
    findText("abc", "l");
    EXPECT_TRUE(shownMessage(Msg::NoBlockMarked));
    EXPECT_EQ(w->cursorColumn, 2);
}

TEST_F(FindTest, EscOrEmptyStringEndsWithoutSearching) {
    setText({"abc abc"});
    pushKeys("abc\x1b");
    run(find);
    EXPECT_EQ(searchState.lastSearchKind, SearchKind::Nothing);
    EXPECT_EQ(w->cursorColumn, 1);
    pushKeys("\r");
    run(find);
    EXPECT_EQ(searchState.lastSearchKind, SearchKind::Nothing);
    EXPECT_EQ(waits(), 0);
}

TEST_F(FindTest, RepeatBeforeAnySearchDoesNothing) {
    setText({"abc"});
    repeat();
    EXPECT_EQ(w->cursorColumn, 1);
    EXPECT_EQ(waits(), 0);
    EXPECT_TRUE(searchState.promptsEnabled);
}

TEST_F(FindTest, RepeatAfterGlobalFindsTheFirstOccurrenceAgain) {
    setText({"abc x abc", "abc"});
    findText("abc", "g");
    EXPECT_EQ(w->cursorColumn, 4);
    cursorTo(2, 4);
    repeat();
    EXPECT_EQ(cursorLine(), 1);
    EXPECT_EQ(w->cursorColumn, 4);
    // Without G the repeat goes on from the cursor.
    findText("abc", "");
    EXPECT_EQ(w->cursorColumn, 10);
    repeat();
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_TRUE(searchState.promptsEnabled);
}

TEST_F(FindTest, AbortKeyStopsWithoutNotFound) {
    setText({"a", "b", "c"});
    searchState.searchText = "zzz";
    searchState.lastSearchKind = SearchKind::Find;
    pushKeys(std::string(1, char(::keySequence.abortKey)));
    run(repeatFind);
    EXPECT_FALSE(shownMessage(Msg::NotFound));
    EXPECT_TRUE(shownMessage(Msg::CommandAborted));
}

}  // namespace

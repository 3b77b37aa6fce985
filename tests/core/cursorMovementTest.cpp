#include <gtest/gtest.h>

#include <memory>

#include "core/cursorMovement.h"
#include "platform/cp437.h"
#include "tests/core/windowsFixture.h"

using namespace meridox;

namespace {

struct CursorTest : WindowsFixture {
    Window* w = nullptr;
    void SetUp() override {
        WindowsFixture::SetUp();
        w = current();
    }
    // The cursor's line number, as the window counts it and as it is.
    void expectAt(int line, int column) {
        EXPECT_EQ(numberOf(w, w->currentLine), line);
        EXPECT_EQ(w->lineNumber, line);
        EXPECT_EQ(w->cursorColumn, column);
        expectCursorInside(w);
    }
};

TEST_F(CursorTest, LineMovesScrollOnlyAtTheEdges) {
    numberedText(30);  // text height 23
    lineUp();
    EXPECT_EQ(editor.lastScrollStep, 0);
    expectAt(1, 1);
    for (int i = 0; i < 22; ++i) lineDown();
    EXPECT_EQ(editor.lastScrollStep, 0);
    EXPECT_EQ(w->cursorRow, 23);
    lineDown();
    EXPECT_EQ(editor.lastScrollStep, -1);
    EXPECT_EQ(w->topLine, lineAt(w, 2));
    expectAt(24, 1);
    windowTop();
    lineUp();
    EXPECT_EQ(editor.lastScrollStep, 1);
    expectAt(1, 1);
    textEnd();
    lineDown();
    EXPECT_EQ(editor.lastScrollStep, 0);
    expectAt(30, 9);
}

TEST_F(CursorTest, PagingNearBothEnds) {
    numberedText(100);  // pages of 22 lines
    cursorTo(w, 5, 1, 5);
    pageDown();
    EXPECT_EQ(w->topLine, lineAt(w, 23));
    expectAt(27, 1);

    // Near the end the last line moves up the screen.
    cursorTo(w, 90, 1, 10);  // top line 81
    pageDown();
    EXPECT_EQ(w->topLine, lineAt(w, 100));
    expectAt(100, 1);
    EXPECT_EQ(w->cursorRow, 1);
    pageDown();
    expectAt(100, 1);

    // Near the start: scroll as far as possible, then move the cursor up.
    cursorTo(w, 30, 1, 20);  // top line 11
    pageUp();
    EXPECT_EQ(w->topLine, lineAt(w, 1));
    expectAt(8, 1);
    pageUp();
    expectAt(1, 1);
}

TEST_F(CursorTest, PageUpFromTheEndOfALongTextReachesTheStart) {
    numberedText(2000);
    textEnd();
    expectAt(2000, 11);
    int pages = 0;
    while (w->lineNumber > 1 && pages < 200) {
        pageUp();
        ++pages;
    }
    EXPECT_EQ(pages, (2000 - 23) / 22 + 2);
    expectAt(1, 11);
}

TEST_F(CursorTest, ScrollingKeepsTheCursorOnItsLineUntilTheEdge) {
    numberedText(40);
    cursorTo(w, 5, 1, 1);
    scrollDown();
    expectAt(6, 1);
    EXPECT_EQ(editor.pendingScroll, -1);
    cursorTo(w, 5, 1, 3);
    scrollDown();
    expectAt(5, 1);
    EXPECT_EQ(w->cursorRow, 2);
    cursorTo(w, 30, 1, 23);
    scrollUp();
    expectAt(29, 1);
    cursorTo(w, 1, 1, 1);
    editor.pendingScroll = 0;
    scrollUp();
    EXPECT_EQ(editor.pendingScroll, 0);
}

struct WordCase {
    std::vector<std::string> text;
    int line, column;  // start
    bool wordWrap;
    int toLine, toColumn;  // expected
};

TEST_F(CursorTest, WordRight) {
    const std::vector<WordCase> cases = {
        {{"eins zwei", "drei"}, 1, 1, false, 1, 6},
        {{"eins zwei", "drei"}, 1, 7, false, 1, 10},     // in the last word: line end
        {{"eins zwei   ", "drei"}, 1, 11, false, 2, 1},  // on blanks after it: next line
        {{"eins", "        drei"}, 1, 5, true, 2, 9},    // word wrap: the margin's first non-blank
        {{"eins", "drei"}, 2, 2, false, 2, 5},           // last line, last word: line end
        {{"x", "eins ..."}, 2, 1, false, 2, 9},          // last line, no word after this one
        {{"x", "eins ... "}, 2, 5, false, 2, 9},         // last line, only separators left
        {{"x", "eins"}, 2, 7, false, 2, 7},              // beyond the last line's text: stays
    };
    for (const WordCase& c : cases) {
        setText(c.text);
        w->wordWrap = c.wordWrap;
        w->leftMargin = 9;
        cursorTo(w, c.line, c.column, c.line);
        wordRight();
        EXPECT_EQ(numberOf(w, w->currentLine), c.toLine) << c.text[0] << " from " << c.column;
        EXPECT_EQ(w->cursorColumn, c.toColumn) << c.text[0] << " from " << c.column;
        EXPECT_EQ(w->lineNumber, c.toLine);
    }
}

TEST_F(CursorTest, WordRightOnAFullLineNeverPassesColumn999) {
    setText({std::string(999, 'a'), "b"});
    wordRight();
    EXPECT_EQ(w->cursorColumn, 999);
    setText({std::string(990, 'a') + "  ...   ", "b"});
    w->currentLine->text[999] = '.';
    cursorTo(w, 1, 995, 1);
    wordRight();
    EXPECT_EQ(numberOf(w, w->currentLine), 2);
    EXPECT_EQ(w->cursorColumn, 1);
}

TEST_F(CursorTest, WordLeft) {
    const std::vector<WordCase> cases = {
        {{"eins zwei drei"}, 1, 12, false, 1, 11},
        {{"eins zwei drei"}, 1, 11, false, 1, 6},  // at a word start: the word before
        {{"eins zwei drei"}, 1, 5, false, 1, 1},
        {{"  eins"}, 1, 2, false, 1, 1},
        {{"eins", "zwei"}, 2, 1, false, 1, 5},  // column 1: end of the line before
        {{"eins"}, 1, 1, false, 1, 1},
        {{"eins", "        zwei"}, 2, 9, true, 1, 5},  // indented wrapped line
    };
    for (const WordCase& c : cases) {
        setText(c.text);
        w->wordWrap = c.wordWrap;
        w->leftMargin = 9;
        cursorTo(w, c.line, c.column, c.line);
        wordLeft();
        EXPECT_EQ(numberOf(w, w->currentLine), c.toLine) << c.text.back() << " from " << c.column;
        EXPECT_EQ(w->cursorColumn, c.toColumn) << c.text.back() << " from " << c.column;
    }
}

TEST_F(CursorTest, WordCharacters) {
    // A code page 437 text: every cell from 80h on but FFh is a word's.
    w->encoding = TextEncoding::Cp437;
    w->cellTable = nullptr;
    auto asciiWord = [](int ch) {
        return ch == '"' || ch == '%' || ch == ';' || ch == '?' || ch == '@' || ch == '_' || ch == '|' ||
               (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    };
    for (int ch = 0; ch < 256; ++ch)
        EXPECT_EQ(isWordCharacter(uint8_t(ch)), asciiWord(ch) || (ch >= 128 && ch <= 254)) << ch;
    // A UTF-8 text follows its characters: letters (é, œ, the Greek β)
    // make words, dashes, quotes and signs do not.
    w->encoding = TextEncoding::Utf8;
    w->cellTable = makeCellTable();
    struct Case {
        char32_t c;
        bool word;
    };
    for (const Case& c : {Case{U'é', true}, Case{U'œ', true}, Case{U'β', true}, Case{U'²', true}, Case{U'„', false},
                          Case{U'–', false}, Case{U'€', false}, Case{U'…', false}, Case{U'─', false}}) {
        const int cell = holdCharacter(*w->cellTable, c.c);
        ASSERT_GE(cell, 0x80) << uint32_t(c.c);
        EXPECT_EQ(isWordCharacter(uint8_t(cell)), c.word) << uint32_t(c.c);
    }
    for (int ch = 0; ch < 128; ++ch) EXPECT_EQ(isWordCharacter(uint8_t(ch)), asciiWord(ch)) << ch;
}

TEST_F(CursorTest, GotoPositionAboveTheWindowGetsTheLineNumberRight) {
    numberedText(100);
    cursorTo(w, 60, 1, 10);
    gotoPosition({lineAt(w, 20), 4});
    expectAt(20, 4);
    EXPECT_EQ(w->topLine, lineAt(w, 20));

    // Inside the window the window does not move; below it, it scrolls.
    cursorTo(w, 60, 1, 10);
    gotoPosition({lineAt(w, 55), 2});
    expectAt(55, 2);
    EXPECT_EQ(w->cursorRow, 5);
    gotoPosition({lineAt(w, 90), 1});
    expectAt(90, 1);
    EXPECT_EQ(w->cursorRow, textHeight(w));
}

TEST_F(CursorTest, GotoPositionSwitchesToTheWindowThatShowsTheLine) {
    setText({"oben"});
    Window* lower = splitBelow(1);
    Line* target = setText(lower, {"eins", "zwei"})->next;
    windows.currentWindow = windows.firstWindow;
    gotoPosition({target, 3});
    EXPECT_EQ(current(), lower);
    EXPECT_EQ(lower->currentLine, target);
    EXPECT_EQ(lower->lineNumber, 2);
}

TEST_F(CursorTest, GotoPositionReportsUnsetAndLostPositions) {
    setText({"eins"});
    forgetSnapshots();
    gotoPosition({});
    EXPECT_TRUE(editor.commandFailed);
    ASSERT_FALSE(snapshots().empty());
    EXPECT_TRUE(snapshots()[0].contains("Marker nicht gesetzt"));

    Line* stray = createLine(4);
    forgetSnapshots();
    gotoPosition({stray, 1});
    ASSERT_FALSE(snapshots().empty());
    EXPECT_TRUE(snapshots()[0].contains("Marker nicht gefunden"));
    EXPECT_EQ(w->currentLine, w->topLine);
    freeLine(stray);
}

TEST_F(CursorTest, GotoLineNumber) {
    numberedText(50);
    gotoLineNumber(30);
    expectAt(30, 1);
    EXPECT_EQ(w->topLine, w->currentLine);
    gotoLineNumber(400);
    expectAt(50, 1);
}

TEST_F(CursorTest, SyncCursorRowAfterLinesChanged) {
    numberedText(60);
    Window* other = splitBelow(1);
    discardText(other);
    other->textId = w->textId;
    other->topLine = lineAt(w, 10);
    other->currentLine = lineAt(w, 30);  // 20 lines further: beyond 9 text rows
    other->cursorRow = 1;
    syncAllWindows();
    EXPECT_EQ(other->cursorRow, textHeight(other));
    EXPECT_EQ(other->topLine, lineAt(w, 30 - textHeight(other) + 1));
    // A current line above the top line shows at the top.
    other->topLine = lineAt(w, 40);
    syncCursorRow(other);
    EXPECT_EQ(other->topLine, other->currentLine);
    EXPECT_EQ(other->cursorRow, 1);
}

TEST_F(CursorTest, HorizontalScrollingFollowsTheCursor) {
    setText({std::string(300, 'x')});
    w->cursorColumn = 80;
    keepCursorVisibleHorizontally(w);
    EXPECT_EQ(w->leftColumn, 1);  // column 80 still fits
    w->cursorColumn = 81;
    keepCursorVisibleHorizontally(w);
    EXPECT_EQ(w->leftColumn, 2);  // just enough: the cursor in screen column 80
    w->leftColumn = 50;
    w->cursorColumn = 30;
    keepCursorVisibleHorizontally(w);
    EXPECT_EQ(w->leftColumn, 30);  // the cursor's column is the first one shown
    w->gutterWidth = 1;
    w->cursorColumn = 200;
    keepCursorVisibleHorizontally(w);
    EXPECT_EQ(200 + w->gutterWidth - w->leftColumn + 1, 80);
}

TEST_F(CursorTest, CharacterMovesStopAtTheEnds) {
    setText({"abc"});
    charLeft();
    EXPECT_EQ(w->cursorColumn, 1);
    w->cursorColumn = 999;
    charRight();
    EXPECT_EQ(w->cursorColumn, 999);
    // Shown at once: the status line has the new column.
    w->cursorColumn = 41;
    charRight();
    EXPECT_EQ(cells(2, 37, 3), "42 ");
}

TEST_F(CursorTest, FontDisplayKeepsTheScreenColumnBetweenLines) {
    setText({"abcdef",
             "\x02"
             "ab\x02"
             "cdef"});
    w->showFonts = true;
    w->cursorColumn = 4;  // "d": screen column 4
    lineDown();
    EXPECT_EQ(w->cursorColumn, 6);  // "d" after two hidden codes
    lineUp();
    EXPECT_EQ(w->cursorColumn, 4);
    w->cursorColumn = 20;  // beyond the text
    lineDown();
    EXPECT_EQ(w->cursorColumn, 22);
}

TEST_F(CursorTest, WindowTopAndBottom) {
    numberedText(10);
    cursorTo(w, 5, 1, 5);
    windowBottom();
    expectAt(10, 1);
    windowTop();
    expectAt(1, 1);
    numberedText(40);
    cursorTo(w, 20, 1, 3);
    windowBottom();
    expectAt(18 + textHeight(w) - 1, 1);
}

}  // namespace

#include "tests/support/harness.h"

namespace {

// The same lines loaded from a file (buffers of exactly their length,
// from the second line on) and typed (buffers with room to spare): the word
// moves land alike.
TEST(WordMovementScenario, LoadedAndTypedLinesMoveAlike) {
    struct Case {
        const char* keys;  // from column 1 of "Hallo Welt b", line 2
        int line, column;
    };
    const Case cases[] = {
        {"<End>^F", 3, 1},  {"<End><Rgt><Rgt><Rgt>^F", 3, 1}, {"^F^F", 2, 12}, {"^F^F^F", 2, 13}, {"^F^F^F^F", 3, 1},
        {"<End>^A", 2, 12}, {"<End><Rgt><Rgt>^A", 2, 12},
    };
    const auto loaded = [] { return new Harness({"w.txt"}, {{"w.txt", "eins\r\nHallo Welt b\r\nzwei\r\n"}}); };
    const auto typed = [] {
        auto* h = new Harness({"w.txt"}, {{"w.txt", ""}});
        h->keys("eins<Enter>Hallo Welt b<Enter>zwei^Q^R");
        return h;
    };
    for (const Case& c : cases) {
        for (const auto& make : {+loaded, +typed}) {
            SCOPED_TRACE(std::string(c.keys) + (make == +loaded ? " loaded" : " typed"));
            std::unique_ptr<Harness> h(make());
            h->keys("<Dn>");
            h->keys(c.keys);
            EXPECT_EQ(h->window()->lineNumber, c.line) << h->screenDump();
            EXPECT_EQ(h->window()->cursorColumn, c.column) << h->screenDump();
        }
    }
}

}  // namespace

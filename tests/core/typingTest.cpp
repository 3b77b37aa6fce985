/*
 * Tests typing, word wrap, Enter and literal characters on a window whose margins and switches the
 * fixture has made plain. Most tests set a text, place the cursor, call the typing functions
 * directly and compare the lines and the cursor; block ends and markers are checked too, because
 * they must follow the characters they stand on. The tests of failures limit the heap just before
 * the call and reset it before checking, so the shortage hits only the step under test. Lines and
 * columns count from 1.
 */
#include <ostream>
#include <string>

#include "core/corrections.h"
#include "platform/cp437.h"
#include "tests/core/typingFixture.h"

using namespace meridox;

namespace {

using Lines = std::vector<std::string>;

TEST_F(TypingTest, InsertAndOverwriteAtTheCursor) {
    setText({"abcd"});
    cursorTo(1, 3);
    type("X");
    EXPECT_EQ(text(), Lines({"abXcd"}));
    EXPECT_EQ(w->cursorColumn, 4);
    EXPECT_TRUE(w->modified);
    // Overwriting starts in column 4: Y and Z replace "cd", and W, past the last character,
    // lengthens the line.
    w->insertMode = false;
    type("YZW");
    EXPECT_EQ(text(), Lines({"abXYZW"}));
    EXPECT_EQ(w->cursorColumn, 7);
    // Beyond the end of the line the gap fills with blanks.
    cursorTo(1, 12);
    // Six characters stand before the gap, so columns 7 to 11 become blanks and q lands in column
    // 12.
    type("q");
    EXPECT_EQ(text(), Lines({"abXYZW     q"}));
}

// Column 998 is the last that takes a character. The cursor may stand in 999, but typing there
// must neither lengthen the line nor move the cursor, in both modes.
TEST_F(TypingTest, ColumnLimits) {
    for (bool insert : {true, false}) {
        SCOPED_TRACE(insert ? "insert" : "overwrite");
        setText({""});
        w->insertMode = insert;
        cursorTo(1, 999);
        type("a");
        EXPECT_EQ(lineLength(w->currentLine), 0);
        EXPECT_EQ(w->cursorColumn, 999);
        cursorTo(1, 998);
        type("b");
        EXPECT_EQ(lineLength(w->currentLine), 998);
        // Cells count from 1, so index 998 is the last character of a line of length 998.
        EXPECT_EQ(w->currentLine->text[998], 'b');
        EXPECT_EQ(w->cursorColumn, 999);
    }
}

TEST_F(TypingTest, FullLineRefusesAnInsertionWithMessage41) {
    setText({std::string(998, 'x')});
    cursorTo(1, 5);
    type("y");
    EXPECT_TRUE(shown("Zeile zu lang"_cp));
    EXPECT_EQ(text(), Lines({std::string(998, 'x')}));
    EXPECT_EQ(w->cursorColumn, 5);
}

// The block end is exclusive: columns 3 to 6 mark "cde". Typing at the end leaves the block alone,
// while typing at the begin makes it "Bcde".
TEST_F(TypingTest, TypingAtTheBlockEnds) {
    setText({"abcdefgh"});
    block.blockBegin = {lineAt(1), 3};
    block.blockEnd = {lineAt(1), 6};
    block.blockHidden = false;
    cursorTo(1, 6);
    type("E");  // at the end: outside the block, the end stays
    EXPECT_EQ(block.blockEnd.column, 6);
    cursorTo(1, 3);
    type("B");  // at the begin: inside the block, the end moves on
    EXPECT_EQ(block.blockBegin.column, 3);
    EXPECT_EQ(block.blockEnd.column, 7);
    EXPECT_EQ(text(), Lines({"abBcdeEfgh"}));
}

// A marker at the cursor moves along with its character, from 4 to 5, whereas a block begin at the
// cursor stays where it is.
TEST_F(TypingTest, TypingMovesMarkersAtAndAfterTheCursor) {
    setText({"abcdef"});
    block.markers[1] = {lineAt(1), 2};
    block.markers[2] = {lineAt(1), 4};
    setLineFlag(lineAt(1), true, LineHasMarker);
    cursorTo(1, 4);
    type("x");
    EXPECT_EQ(block.markers[1].column, 2);
    EXPECT_EQ(block.markers[2].column, 5);
}

// With word wrap on, a character typed left of the margin is moved to it: four blanks fill columns
// 1 to 4, a goes into column 5 and the cursor into 6.
TEST_F(TypingTest, LeftMarginJump) {
    setText({""});
    w->wordWrap = true;
    w->leftMargin = 5;
    type("a");
    EXPECT_EQ(text(), Lines({"    a"}));
    EXPECT_EQ(w->cursorColumn, 6);
    // Released margins type where the cursor stands.
    setText({""});
    editor.marginRelease = true;
    type("b");
    EXPECT_EQ(text(), Lines({"b"}));
    marginReleaseToggle();
    EXPECT_FALSE(editor.marginRelease);
}

// One typed character at the end of a line, with the margins and switches it meets and the text
// and cursor expected afterwards. The right margin is 20 in every case.
struct WrapCase {
    const char* name;
    int leftMargin;
    bool justify;
    bool compress;
    std::string before;  // the line before the last character is typed
    char typed;
    Lines after;
    int line, column;  // cursor afterwards
};

// Lets a failing case print its name instead of the bytes of the struct.
void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class WordWrapTyping : public TypingTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WordWrapTyping, TypedCharacterCrossingTheMargin) {
    const WrapCase& p = GetParam();
    setText({p.before});
    w->wordWrap = true;
    w->leftMargin = w->permanentLeftMargin = p.leftMargin;
    w->rightMargin = 20;
    w->justify = p.justify;
    w->compressSpaces = p.compress;
    cursorTo(1, int(p.before.size()) + 1);
    type(std::string(1, p.typed));
    EXPECT_EQ(text(), p.after);
    EXPECT_EQ(cursorLine(), p.line);
    EXPECT_EQ(w->cursorColumn, p.column);
}

// A word that would reach column 21 moves down whole, but a blank typed there does not wrap.
// Justifying widens the 17 columns left behind to 20. Squeezing comes before wrapping: four double
// blanks give back four columns, so 21 become 17 and fit, while 25 become 21 and still wrap. A
// word with no blank before it has nowhere to break and runs past the margin.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordWrapTyping,
    ::testing::Values(
        WrapCase{"AfterABlank", 1, false, false, "aaaa bbbb cccc dddd ", 'e', {"aaaa bbbb cccc dddd", "e"}, 2, 2},
        WrapCase{"InsideAWord", 1, false, false, "aaaa bbbb cccc ddddd", 'd', {"aaaa bbbb cccc", "dddddd"}, 2, 7},
        WrapCase{
            "ToTheLeftMargin", 5, false, false, "    aaaa bbbb cccccc", 'c', {"    aaaa bbbb", "    ccccccc"}, 2, 12},
        WrapCase{"WithinTheMargin", 1, false, false, "aaaa bbbb cccc dddd", 'e', {"aaaa bbbb cccc dddde"}, 1, 21},
        WrapCase{"BlankTyped", 1, false, false, "aaaa bbbb cccc ddddd", ' ', {"aaaa bbbb cccc ddddd"}, 1, 22},
        WrapCase{"Justified", 1, true, false, "aa bb cc dd ee ff ggg", 'g', {"aa  bb cc  dd ee  ff", "gggg"}, 2, 5},
        WrapCase{"SqueezedSoItFits", 1, false, true, "aa  bb  cc  dd  eeee", 'e', {"aa bb cc dd eeeee"}, 1, 18},
        WrapCase{
            "SqueezedAndWrapped", 1, false, true, "aa  bb  cc  dd  eeeeeeee", 'f', {"aa bb cc dd", "eeeeeeeef"}, 2, 10},
        WrapCase{"OneLongWord", 1, false, false, "abcdefghijklmnopqrstuvw", 'x', {"abcdefghijklmnopqrstuvwx"}, 1, 25},
        WrapCase{"AfterTheLongWord",
                 1,
                 false,
                 false,
                 "abcdefghijklmnopqrstuvw ",
                 'x',
                 {"abcdefghijklmnopqrstuvw", "x"},
                 2,
                 2}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TypingTest, WrapCarriesTheRestOfTheLineAlong) {
    setText({"aaaa bbbb cccc ddddd tail"});
    w->wordWrap = true;
    w->rightMargin = 20;
    cursorTo(1, 21);
    // The cursor is inside the line, so the text after it, " tail", must move down with the word,
    // and the cursor must stay behind the X.
    type("X");  // dddddX crosses the margin
    EXPECT_EQ(text(), Lines({"aaaa bbbb cccc", "dddddX tail"}));
    EXPECT_EQ(w->cursorColumn, 7);
}

TEST_F(TypingTest, WrapIgnoresFontCodesInTheWidth) {
    // Two font codes take cells but no columns: 21 cells print in 19.
    setText(
        {"aa \x02"
         "bb\x02 cc dd eeeeeee"});
    w->wordWrap = true;
    w->rightMargin = 20;
    cursorTo(1, 22);
    // This makes 20 printed columns, which still fit; the next e makes 21 and wraps.
    type("e");
    // The literals are split because a \x escape would take the following b's as further hex
    // digits.
    EXPECT_EQ(text(), Lines({"aa \x02"
                             "bb\x02 cc dd eeeeeeee"}));
    type("e");
    EXPECT_EQ(text(), Lines({"aa \x02"
                             "bb\x02 cc dd",
                             "eeeeeeeee"}));
}

TEST_F(TypingTest, WrapDoesNotDependOnLeftoverFlags) {
    setText({"aaaa bbbb cccc ddddd"});
    w->wordWrap = true;
    w->rightMargin = 20;
    // Flags left set by an earlier command must not be taken for a failure or a cancel of this
    // wrap.
    editor.commandFailed = true;
    editor.escPressed = true;
    cursorTo(1, 21);
    type("d");
    EXPECT_EQ(text(), Lines({"aaaa bbbb cccc", "dddddd"}));
}

TEST_F(TypingTest, FailedWrapKeepsTheCharacterAndTheCursorAfterIt) {
    setText({"aaaa bbbb cccc ddddd"});
    // Room is made beforehand so that the d itself needs no memory; only the new line for the
    // wrapped word can then fail.
    ASSERT_TRUE(ensureCapacity(w->currentLine, 40, true));
    w->wordWrap = true;
    w->rightMargin = 20;
    cursorTo(1, 21);
    leaveHeap(0);
    type("d");
    heapReset();
    EXPECT_TRUE(shown("Zu wenig Speicher frei"_cp));
    EXPECT_EQ(text(), Lines({"aaaa bbbb cccc dddddd"}));
    EXPECT_EQ(w->cursorColumn, 22);
}

TEST_F(TypingTest, FailedInsertionTakesTheMarginBlanksOut) {
    // The margin gap fills the line's cells exactly, so the insertion must
    // grow it once more; the heap allows the first growth only.
    setText({"abcdefghij"});
    // The heap limit below suits this capacity only. Ten characters and four margin blanks make 14
    // cells; with another capacity the growth would fail at a different step, so the test stops
    // here.
    ASSERT_EQ(w->currentLine->capacity, 15);
    w->wordWrap = true;
    w->leftMargin = 5;
    cursorTo(1, 1);
    leaveHeap(20);
    type("x");
    heapReset();
    EXPECT_TRUE(shown("Zu wenig Speicher frei"_cp));
    EXPECT_EQ(text(), Lines({"abcdefghij"}));
    EXPECT_EQ(w->cursorColumn, 1);
}

// The cursor stands on the d, so "def" moves down and gets the four blanks of indentation, which
// puts the cursor in column 5.
TEST_F(TypingTest, EnterSplitsWithIndentation) {
    setText({"    abc def"});
    w->autoIndent = true;
    cursorTo(1, 9);
    newLine();
    EXPECT_EQ(text(), Lines({"    abc", "    def"}));
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_EQ(w->cursorColumn, 5);
    EXPECT_EQ(w->cursorRow, 2);
    EXPECT_EQ(w->lineNumber, 2);
    // Without auto-indent the new line starts in column 1.
    w->autoIndent = false;
    cursorTo(1, 5);
    newLine();
    EXPECT_EQ(text(), Lines({"", "abc", "    def"}));
    EXPECT_EQ(w->cursorColumn, 1);
}

TEST_F(TypingTest, EnterInOverwriteModeOnlyMovesDown) {
    setText({"abc", "def"});
    w->insertMode = false;
    cursorTo(1, 2);
    newLine();
    EXPECT_EQ(text(), Lines({"abc", "def"}));
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_EQ(w->cursorColumn, 1);
    // On the last line it splits after all.
    cursorTo(2, 2);
    newLine();
    EXPECT_EQ(text(), Lines({"abc", "d", "ef"}));
}

// Unlike newLine, the cursor stays on the upper line, here just behind "abc".
TEST_F(TypingTest, InsertLineBreakKeepsTheCursor) {
    setText({"abcdef"});
    cursorTo(1, 4);
    insertLineBreak();
    EXPECT_EQ(text(), Lines({"abc", "def"}));
    EXPECT_EQ(cursorLine(), 1);
    EXPECT_EQ(w->cursorColumn, 4);
    EXPECT_EQ(w->cursorRow, 1);
}

TEST_F(TypingTest, SplitCarriesBlockEndsAndMarkers) {
    setText({"abcdefgh", "x"});
    w->autoIndent = true;
    block.blockBegin = {lineAt(1), 2};
    block.blockEnd = {lineAt(1), 6};
    block.blockHidden = false;
    block.markers[4] = {lineAt(1), 7};
    setLineFlag(lineAt(1), true, LineHasMarker);
    cursorTo(1, 5);
    // Four characters stay above, so whatever moves loses four columns: the block end goes from 6
    // to 2, the marker from 7 to 3. The begin in column 2 lies before the split and stays.
    newLine();
    Line* second = lineAt(2);
    EXPECT_EQ(block.blockBegin.line, lineAt(1));
    EXPECT_EQ(block.blockEnd.line, second);
    EXPECT_EQ(block.blockEnd.column, 2);
    EXPECT_EQ(block.markers[4].line, second);
    EXPECT_EQ(block.markers[4].column, 3);
}

TEST_F(TypingTest, SplitWithNothingBeforeTheCursorPutsBlockEndsInColumn1) {
    // Auto-indent of a line with nothing before the cursor is 0; the block
    // begin that moves must still stand on the first character.
    setText({"   xyz"});
    w->autoIndent = true;
    block.blockBegin = {lineAt(1), 4};
    block.blockEnd = {lineAt(1), 6};
    block.blockHidden = false;
    cursorTo(1, 4);
    newLine();
    EXPECT_EQ(text(), Lines({"", "xyz"}));
    EXPECT_EQ(block.blockBegin.line, lineAt(2));
    // Three cells stay above, so the begin goes from 4 to 1 and the end from 6 to 3.
    EXPECT_EQ(block.blockBegin.column, 1);
    EXPECT_EQ(block.blockEnd.column, 3);
    EXPECT_EQ(w->cursorColumn, 1);
}

// The block begin and the marker stand behind the split column, so they would show it if positions
// were moved before the new line was sure to be there.
TEST_F(TypingTest, FailedSplitChangesNothing) {
    setText({"    abcdef", "next"});
    w->autoIndent = true;
    block.blockBegin = {lineAt(1), 8};
    block.blockEnd = {lineAt(2), 2};
    block.blockHidden = false;
    block.markers[0] = {lineAt(1), 9};
    setLineFlag(lineAt(1), true, LineHasMarker);
    cursorTo(1, 7);
    leaveHeap(0);
    newLine();
    heapReset();
    EXPECT_TRUE(editor.commandFailed);
    EXPECT_EQ(text(), Lines({"    abcdef", "next"}));
    EXPECT_EQ(block.blockBegin.line, lineAt(1));
    EXPECT_EQ(block.blockBegin.column, 8);
    EXPECT_EQ(block.markers[0].line, lineAt(1));
    EXPECT_EQ(block.markers[0].column, 9);
    EXPECT_EQ(w->currentLine, lineAt(1));
    EXPECT_EQ(w->cursorColumn, 7);
    EXPECT_EQ(w->cursorRow, 1);
}

TEST_F(TypingTest, TypedLineIsOnTheScreenAtOnce) {
    setText({"abc"});
    cursorTo(1, 4);
    editor.macroKeysPending = 0;
    // Called directly because type() passes false, and this test needs the drawing.
    typeCharacter('!', true);
    const int screenRow = w->firstTextRow + w->cursorRow - 1;
    EXPECT_EQ(row(screenRow).substr(0, 4), "abc!");
    EXPECT_EQ(headlessCursorColumn(), 5);
    EXPECT_EQ(headlessCursorRow(), screenRow);
    EXPECT_TRUE(editor.screenDirty);
}

TEST_F(TypingTest, MacroKeysPendingDeferTheDrawing) {
    setText({"abc"});
    cursorTo(1, 4);
    const int screenRow = w->firstTextRow + w->cursorRow - 1;
    const std::string before = row(screenRow);
    // With keys of a macro still waiting, the same call must leave the screen row as it was.
    editor.macroKeysPending = 3;
    typeCharacter('!', true);
    EXPECT_EQ(row(screenRow), before);
}

TEST_F(TypingTest, LiteralCharacterTypesAControlCode) {
    setText({"ab"});
    cursorTo(1, 2);
    // The key has to be waiting before the call, since literalChar reads the character to type
    // from the keyboard.
    pushKeys("\x02");
    literalChar();
    EXPECT_EQ(text(), Lines({"a\x02"
                             "b"}));
    EXPECT_TRUE(w->currentLine->flags & LineHasFontCodes);
    // An extended key is no character, and its scan code is not typed
    // afterwards either.
    pushKeys(std::string("\x00\x3b", 2));
    literalChar();
    EXPECT_EQ(text(), Lines({"a\x02"
                             "b"}));
    EXPECT_EQ(keysInRing(), 0);
}

}  // namespace

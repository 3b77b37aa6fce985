/*
 * Checks the deletions of characters, words, line ends and whole lines, and what has to follow
 * them. A deletion changes the text and also corrects what refers to it: block ends, markers, the
 * cursor and the lines shown by other windows. Where a join or a replacement line needs memory or
 * room that is not there, the tests expect a message and unchanged text and positions. Block ends
 * and markers are written straight into the shared block state, so each test sets the line's
 * LineHasMarker flag by hand as well.
 */
#include <ostream>
#include <string>

#include "core/blockCommands.h"
#include "core/deletions.h"
#include "core/editState.h"
#include "platform/cp437.h"
#include "tests/core/typingFixture.h"

using namespace meridox;

namespace {

using Lines = std::vector<std::string>;

TEST_F(TypingTest, DeleteAtTheLineEndJoinsOnlyWithWordDeleteAndBackspace) {
    setText({"abc", "def"});
    cursorTo(1, 4);
    deleteChar();  // Del at the end only drops a trailing cell
    EXPECT_EQ(text(), Lines({"abc", "def"}));
    deleteWord();  // ^T joins
    EXPECT_EQ(text(), Lines({"abcdef"}));
    EXPECT_TRUE(editor.lineSaveRequested);
    // The cursor stays at the seam: "abc" fills columns 1 to 3, so the "d" lands in column 4.
    EXPECT_EQ(w->cursorColumn, 4);

    setText({"abc", "def"});
    cursorTo(2, 1);
    deleteCharLeft();  // Backspace at column 1 joins onto the line above
    EXPECT_EQ(text(), Lines({"abcdef"}));
    EXPECT_EQ(cursorLine(), 1);
    EXPECT_EQ(w->cursorColumn, 4);
    EXPECT_FALSE(editor.redrawMayBeInterrupted);
    // On the first line at column 1 nothing happens.
    cursorTo(1, 1);
    deleteCharLeft();
    EXPECT_EQ(text(), Lines({"abcdef"}));
}

TEST_F(TypingTest, DeleteCharacters) {
    setText({"abcdef"});
    cursorTo(1, 3);
    deleteChar();
    EXPECT_EQ(text(), Lines({"abdef"}));
    EXPECT_EQ(w->cursorColumn, 3);
    deleteCharLeft();
    EXPECT_EQ(text(), Lines({"adef"}));
    EXPECT_EQ(w->cursorColumn, 2);
    // Beyond the line's cells Del does nothing.
    cursorTo(1, 200);
    deleteChar();
    EXPECT_EQ(text(), Lines({"adef"}));
}

TEST_F(TypingTest, DeletingMovesBlockEndsAndMarkersAndEmptiesTheBlock) {
    setText({"abcdefgh"});
    block.blockBegin = {lineAt(1), 3};
    // The end column is the one behind the block's last character, so this block holds only the
    // "c".
    block.blockEnd = {lineAt(1), 4};
    block.blockHidden = false;
    block.markers[3] = {lineAt(1), 6};
    setLineFlag(lineAt(1), true, LineHasMarker);
    block.markersHidden = true;  // hidden markers still follow the text
    cursorTo(1, 1);
    deleteChar();
    // The deleted cell lies in front of all three positions, so each moves one to the left: 3 to
    // 2, 4 to 3 and 6 to 5.
    EXPECT_EQ(block.blockBegin.column, 2);
    EXPECT_EQ(block.blockEnd.column, 3);
    EXPECT_EQ(block.markers[3].column, 5);
    cursorTo(1, 2);
    deleteChar();  // the block's only character
    // The end moves from 3 to 2 and meets the begin. An empty block is not kept, so both ends are
    // unset.
    EXPECT_FALSE(block.blockBegin.isSet());
    EXPECT_FALSE(block.blockEnd.isSet());
}

// One deleteWord call on a single line: the cursor starts at column, and after is the text
// expected to remain. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct WordCase {
    const char* name;
    std::string line;
    int column;
    std::string after;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of WordCase. Failures
// then show the case's name instead of its raw bytes.
void PrintTo(const WordCase& c, std::ostream* out) { *out << c.name; }

class DeleteWordCases : public TypingTest, public ::testing::WithParamInterface<WordCase> {};

// A deletion takes the rest of the run under the cursor, be it word characters or punctuation, and
// the blanks behind it. From column 4 of "abc,. def" that is ",. ", which leaves "abcdef". From
// column 1 of "abc,def" it stops at the comma, as no blanks follow. If the cursor is on blanks,
// only they go. The cursor's column never changes, even when the last word goes and the cursor is
// left behind the text.
TEST_P(DeleteWordCases, DeletesToTheNextWord) {
    setText({GetParam().line});
    cursorTo(1, GetParam().column);
    deleteWord();
    EXPECT_EQ(text(), Lines({GetParam().after}));
    EXPECT_EQ(w->cursorColumn, GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteWordCases,
                         ::testing::Values(WordCase{"WordAndBlanks", "abc   def", 1, "def"},
                                           WordCase{"RestOfTheWord", "abcdef ghi", 3, "abghi"},
                                           WordCase{"PunctuationIsItsOwnClass", "abc,. def", 4, "abcdef"},
                                           WordCase{"WordStopsAtPunctuation", "abc,def", 1, ",def"},
                                           WordCase{"BlanksOnly", "ab    cd", 3, "abcd"},
                                           WordCase{"LastWord", "ab cd", 4, "ab"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TypingTest, DeleteToLineEndCorrectsThePositions) {
    setText({"abcdefgh", "next"});
    block.blockBegin = {lineAt(1), 6};
    block.blockEnd = {lineAt(2), 3};
    block.blockHidden = false;
    block.markers[2] = {lineAt(1), 7};
    setLineFlag(lineAt(1), true, LineHasMarker);
    cursorTo(1, 4);
    deleteToLineEnd();
    EXPECT_EQ(text(), Lines({"abc", "next"}));
    // The begin was in the deleted part while the end is on the next line, so what remains of the
    // block starts at that line's first column.
    EXPECT_EQ(block.blockBegin.line, lineAt(2));
    EXPECT_EQ(block.blockBegin.column, 1);
    // A marker in the deleted part moves to the cursor's column, where the line now ends.
    EXPECT_EQ(block.markers[2].column, 4);
    // Begin and end both after the cursor on one line: the block goes.
    setText({"abcdefgh"});
    block.blockBegin = {lineAt(1), 5};
    block.blockEnd = {lineAt(1), 7};
    cursorTo(1, 2);
    deleteToLineEnd();
    EXPECT_FALSE(block.blockBegin.isSet());
}

TEST_F(TypingTest, DeletingTheLineOfAMarkerUnsetsIt) {
    setText({"one", "two", "three"});
    block.markers[3] = {lineAt(2), 2};
    setLineFlag(lineAt(2), true, LineHasMarker);
    cursorTo(2, 3);
    deleteLine();
    EXPECT_EQ(text(), Lines({"one", "three"}));
    EXPECT_FALSE(block.markers[3].isSet());
    // The cursor keeps its line number, which now belongs to "three", and returns to column 1.
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_EQ(w->cursorColumn, 1);
    // Going there now reports the unset marker.
    gotoMarker(3);
    EXPECT_TRUE(shown("Marker nicht gesetzt"_cp));
}

TEST_F(TypingTest, DeleteLineAtTheEndsOfTheText) {
    setText({"one", "two", "three"});
    cursorTo(1, 2);
    deleteLine();
    EXPECT_EQ(text(), Lines({"two", "three"}));
    // The deleted line was both the top and the current line, so both pointers must move on to its
    // successor.
    EXPECT_EQ(w->topLine, lineAt(1));
    EXPECT_EQ(w->currentLine, lineAt(1));
    cursorTo(2, 2);
    deleteLine();  // the last line gives way to an empty one
    EXPECT_EQ(text(), Lines({"two", ""}));
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_EQ(editState.deletedCount, 2);
    deleteLine();  // an empty last line is not kept
    EXPECT_EQ(text(), Lines({"two", ""}));
    EXPECT_EQ(editState.deletedCount, 2);
}

TEST_F(TypingTest, DeleteLineMovesBlockEnds) {
    setText({"one", "two", "three"});
    block.blockBegin = {lineAt(2), 2};
    block.blockEnd = {lineAt(3), 3};
    block.blockHidden = false;
    cursorTo(2, 1);
    deleteLine();
    EXPECT_EQ(block.blockBegin.line, lineAt(2));
    EXPECT_EQ(block.blockBegin.column, 1);
    // The end on the last line moves behind the previous line's text.
    setText({"one", "two", "three"});
    block.blockBegin = {lineAt(1), 2};
    block.blockEnd = {lineAt(3), 3};
    cursorTo(3, 1);
    deleteLine();
    EXPECT_EQ(block.blockEnd.line, lineAt(2));
    EXPECT_EQ(block.blockEnd.column, 4);
}

TEST_F(TypingTest, DeleteLineWithoutMemoryForTheEmptyLineKeepsIt) {
    setText({"one", "two"});
    cursorTo(2, 2);
    // Deleting the last line needs a new empty line in its place. If that cannot be made, the old
    // line must stay linked and must not be put on the undelete stack.
    leaveHeap(0);
    deleteLine();
    heapReset();
    EXPECT_TRUE(shown("Zu wenig Speicher frei"_cp));
    EXPECT_EQ(text(), Lines({"one", "two"}));
    EXPECT_EQ(w->currentLine, lineAt(2));
    EXPECT_EQ(editState.deletedCount, 0);
}

// A line holds at most 999 cells. Joining 999 and 1 would need 1000, so it is refused and the
// cursor stays on the second line.
TEST_F(TypingTest, BackspaceAfterAFullLineJoinsOnlyWhatFits) {
    setText({std::string(999, 'x'), "y"});
    cursorTo(2, 1);
    deleteCharLeft();
    EXPECT_TRUE(shown("Zeile zu lang"_cp));
    EXPECT_EQ(text(), Lines({std::string(999, 'x'), "y"}));
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_EQ(w->cursorColumn, 1);
    // An empty line below joins: nothing is written over the last cell.
    setText({std::string(999, 'x'), ""});
    cursorTo(2, 1);
    deleteCharLeft();
    EXPECT_EQ(text(), Lines({std::string(999, 'x')}));
    // 998 and one character make 999.
    setText({std::string(998, 'x'), "y"});
    cursorTo(2, 1);
    deleteCharLeft();
    EXPECT_EQ(text(), Lines({std::string(998, 'x') + "y"}));
}

TEST_F(TypingTest, FailedJoinChangesNothing) {
    setText({"abc", "defghijklmnopqrstuvwxyz"});
    block.blockBegin = {lineAt(2), 3};
    block.blockEnd = {lineAt(2), 5};
    block.blockHidden = false;
    block.markers[1] = {lineAt(2), 4};
    setLineFlag(lineAt(2), true, LineHasMarker);
    // Kept to check that the positions still refer to this very record after the failed join.
    Line* second = lineAt(2);
    cursorTo(1, 4);
    // The joined line needs 3 + 23 = 26 cells. The growth must succeed before any block end or
    // marker is moved, or they would refer to text that never arrived.
    leaveHeap(0);
    deleteWord();  // ^T at the line end must grow the line
    heapReset();
    EXPECT_TRUE(shown("Zu wenig Speicher frei"_cp));
    EXPECT_EQ(text(), Lines({"abc", "defghijklmnopqrstuvwxyz"}));
    EXPECT_EQ(block.blockBegin.line, second);
    EXPECT_EQ(block.blockBegin.column, 3);
    EXPECT_EQ(block.markers[1].line, second);
    EXPECT_EQ(block.markers[1].column, 4);
    // With memory the same join carries them along.
    deleteWord();
    EXPECT_EQ(text(), Lines({"abcdefghijklmnopqrstuvwxyz"}));
    EXPECT_EQ(block.blockBegin.line, lineAt(1));
    // Positions from the second line shift by the three cells of "abc": the begin from 3 to 6, the
    // marker from 4 to 7.
    EXPECT_EQ(block.blockBegin.column, 6);
    EXPECT_EQ(block.markers[1].column, 7);
}

TEST_F(TypingTest, OtherWindowsLeaveADeletedLine) {
    setText({"one", "two", "three", "four"});
    ASSERT_TRUE(splitWindow(1));
    Window* other = w->next;
    ASSERT_NE(other, w);
    // The new window gives up its own text and takes over the id and lines of the first, so that
    // both show the same text and a deletion in one affects the other.
    discardText(other);
    other->textId = w->textId;
    other->topLine = lineAt(2);
    other->currentLine = lineAt(3);
    other->cursorRow = 2;
    other->lineNumber = 3;
    windows.windowCount = 2;
    // The other window's top line goes: the line above becomes its top.
    cursorTo(2, 1);
    deleteLine();
    EXPECT_EQ(text(), Lines({"one", "three", "four"}));
    EXPECT_EQ(other->topLine, lineAt(1));
    EXPECT_EQ(other->currentLine, lineAt(2));
    EXPECT_EQ(other->cursorRow, 2);
    // Its current line goes: it moves to the next line.
    cursorTo(2, 1);
    deleteLine();
    EXPECT_EQ(other->currentLine, lineAt(2));
    EXPECT_EQ(lineText(other->currentLine), "four");
}

}  // namespace

/*
 * Exercises the block commands on a small text: setting the two ends, flagging the lines between
 * them, hiding, marking a word, jumping to ends and markers, and moving other windows out of the
 * block. The commands work on shared state in block, whose ends are pairs of line pointer and
 * column, and on the LineInBlock flag of each line. Setting an end decides whether the block is
 * shown; markBlockLines then brings the line flags up to date and may need more than one call.
 * Some tests set the ends directly to reach states without going through the commands.
 */
#include <gtest/gtest.h>

#include "core/block.h"
#include "core/blockCommands.h"
#include "core/cursorMovement.h"
#include "screen/keyboard.h"
#include "tests/core/windowsFixture.h"

using namespace meridox;

namespace {

// Gives each test the same four lines in the current window. Lines and columns count from 1, and a
// block's end column is the one after its last character.
struct BlockTest : WindowsFixture {
    Window* w = nullptr;
    void SetUp() override {
        // Has to run first, since the current window is fetched from what the base class sets up.
        WindowsFixture::SetUp();
        w = current();
        setText({"eins zwei drei", "vier fuenf", "sechs", "sieben acht"});
    }
    static TextPosition pos(Line* l, int c) { return {l, c}; }
};

// Compares the line by address, so two lines with equal text are still different positions.
bool samePosition(const TextPosition& a, const TextPosition& b) { return a.line == b.line && a.column == b.column; }

TEST_F(BlockTest, MarkingInTextOrderShowsTheBlock) {
    cursorTo(1, 6);
    markBlockBegin();
    EXPECT_TRUE(block.blockHidden);  // one end only
    cursorTo(3, 30);                 // beyond the text: after its last character
    markBlockEnd();
    EXPECT_FALSE(block.blockHidden);
    // Column 30 is pulled back to 6, just behind the five letters of "sechs".
    EXPECT_TRUE(samePosition(block.blockEnd, pos(lineAt(w, 3), 6)));
    EXPECT_FALSE(noValidBlock());
    // True means that the pass reached its end, so the flags below can be relied on.
    EXPECT_TRUE(markBlockLines());
    EXPECT_TRUE(lineAt(w, 2)->flags & LineInBlock);
    EXPECT_TRUE(lineAt(w, 3)->flags & LineInBlock);
    EXPECT_FALSE(lineAt(w, 4)->flags & LineInBlock);
}

// The end set last is kept; if the two are then out of order, the older one is discarded and the
// block stays hidden until both are set again.
TEST_F(BlockTest, MarkingOutOfOrderDiscardsTheOtherEnd) {
    // End first, then a begin before it: shown.
    cursorTo(2, 3);
    markBlockEnd();
    EXPECT_TRUE(block.blockHidden);
    cursorTo(1, 1);
    markBlockBegin();
    EXPECT_FALSE(block.blockHidden);

    // A begin after the end discards the end.
    cursorTo(4, 2);
    markBlockBegin();
    EXPECT_TRUE(block.blockHidden);
    EXPECT_FALSE(block.blockEnd.isSet());
    EXPECT_TRUE(block.blockBegin.isSet());

    // On one line, an end before the begin discards the begin.
    cursorTo(4, 1);
    markBlockEnd();
    EXPECT_TRUE(block.blockHidden);
    // Column 1 lies before the begin at column 2 of the same line, so columns decide when the
    // lines are equal.
    EXPECT_FALSE(block.blockBegin.isSet());
}

TEST_F(BlockTest, HidingAndShowing) {
    cursorTo(1, 1);
    markBlockBegin();
    cursorTo(2, 4);
    markBlockEnd();
    // Sets the flags first, so that the check after hiding shows them being removed.
    markBlockLines();
    hideBlock();
    EXPECT_TRUE(block.blockHidden);
    EXPECT_FALSE(lineAt(w, 1)->flags & LineInBlock);
    EXPECT_TRUE(noValidBlock());
    // The same command works as a toggle and shows the block again while both ends are set.
    hideBlock();
    EXPECT_FALSE(block.blockHidden);
    // With an end missing it stays hidden.
    hideBlock();
    block.blockEnd.clear();
    hideBlock();
    EXPECT_TRUE(block.blockHidden);
}

// The end is the column after the word: "eins" starts at 1, has four letters and ends at 5. Behind
// the text the search goes back to the last word, but from the blank in "eins ..." it finds
// nothing, as dots form no word and "eins" lies before the cursor.
TEST_F(BlockTest, MarkWord) {
    struct Case {
        const char* text;
        int column;
        int begin, end;  // 0: nothing marked
    };
    const Case cases[] = {
        {"eins zwei", 2, 1, 5},  {"eins zwei", 5, 6, 10},   // on the blank between: the second word
        {"eins zwei", 9, 6, 10}, {"eins zwei", 40, 6, 10},  // beyond the text: the last word
        {"eins ...", 6, 0, 0},                              // no word at or after the cursor
        {"", 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Clears the ends left by the previous case, which would otherwise make a case without a
        // word look marked.
        resetBlockState();
        setText({c.text});
        w->cursorColumn = c.column;
        markWord();
        if (c.begin == 0) {
            EXPECT_FALSE(block.blockBegin.isSet()) << c.text << " at " << c.column;
            EXPECT_TRUE(block.blockHidden);
            continue;
        }
        EXPECT_EQ(block.blockBegin.column, c.begin) << c.text << " at " << c.column;
        EXPECT_EQ(block.blockEnd.column, c.end) << c.text << " at " << c.column;
        EXPECT_FALSE(block.blockHidden);
    }
}

TEST_F(BlockTest, PositionInBlock) {
    Line* l1 = lineAt(w, 1);
    Line* l2 = lineAt(w, 2);
    Line* l3 = lineAt(w, 3);
    Line* l4 = lineAt(w, 4);
    block.blockBegin = {l1, 6};
    block.blockEnd = {l3, 3};
    struct Case {
        Line* line;
        int column;
        bool included, excluded;
    };
    // The last argument decides whether the two ends themselves count. With the block from 6 in
    // the first line to 3 in the third, both end positions give true and false, and everything
    // strictly between gives true twice.
    const Case cases[] = {
        {l1, 5, false, false}, {l1, 6, true, false}, {l1, 7, true, true},   {l2, 1, true, true},
        {l3, 2, true, true},   {l3, 3, true, false}, {l3, 4, false, false}, {l4, 1, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(positionInBlock(c.line, c.column, true), c.included) << numberOf(w, c.line) << ":" << c.column;
        EXPECT_EQ(positionInBlock(c.line, c.column, false), c.excluded) << numberOf(w, c.line) << ":" << c.column;
    }
    // Both ends on one line: columns 6 and 9 now limit the same line, so 8 is inside and the next
    // line is not.
    block.blockEnd = {l1, 9};
    EXPECT_TRUE(positionInBlock(l1, 8, false));
    EXPECT_FALSE(positionInBlock(l1, 9, false));
    EXPECT_TRUE(positionInBlock(l1, 9, true));
    EXPECT_FALSE(positionInBlock(l2, 1, true));
    // Ends in the wrong order: nothing lies in the block.
    block.blockBegin = {l3, 1};
    block.blockEnd = {l1, 5};
    EXPECT_FALSE(positionInBlock(l2, 1, true));
    EXPECT_TRUE(blockOutOfOrder());
}

TEST_F(BlockTest, MarkingTheLinesStopsForAWaitingKey) {
    numberedText(50);
    block.blockBegin = {lineAt(w, 1), 1};
    block.blockEnd = {lineAt(w, 40), 3};
    // Needed because the ends were set directly, without the commands that show the block once
    // both exist.
    block.blockHidden = false;
    pushKeys("x");
    EXPECT_FALSE(markBlockLines());
    EXPECT_TRUE(lineAt(w, 4)->flags & LineInBlock);
    EXPECT_FALSE(lineAt(w, 5)->flags & LineInBlock);
    // The key is still there, and the next pass completes the work.
    ASSERT_TRUE(keyWaiting());
    // Taking the key out lets the second call run through; left waiting, it would interrupt again.
    EXPECT_EQ(takeKey(), 'x');
    EXPECT_TRUE(markBlockLines());
    EXPECT_TRUE(lineAt(w, 40)->flags & LineInBlock);
    EXPECT_FALSE(lineAt(w, 41)->flags & LineInBlock);
}

TEST_F(BlockTest, GoingToBlockEndsAndMarkers) {
    cursorTo(2, 3);
    markBlockBegin();
    cursorTo(4, 5);
    markBlockEnd();
    // Moves away first, so the jump has to change line, column and line number.
    cursorTo(1, 1);
    gotoBlockBegin();
    EXPECT_EQ(w->currentLine, lineAt(w, 2));
    EXPECT_EQ(w->cursorColumn, 3);
    EXPECT_EQ(w->lineNumber, 2);
    gotoBlockEnd();
    EXPECT_EQ(w->currentLine, lineAt(w, 4));
    EXPECT_EQ(w->cursorColumn, 5);

    block.markers[3] = {lineAt(w, 3), 2};
    gotoMarker(3);
    EXPECT_EQ(w->currentLine, lineAt(w, 3));
    EXPECT_EQ(w->lineNumber, 3);
    // Drops earlier screens, so the first snapshot checked below comes from the jump to the unset
    // marker.
    forgetSnapshots();
    gotoMarker(7);
    ASSERT_FALSE(snapshots().empty());
    EXPECT_TRUE(snapshots()[0].contains("Marker nicht gesetzt"));
}

TEST_F(BlockTest, MarkerDisplayToggles) {
    // Cleared beforehand, so that the flag found set comes from the toggle.
    editor.screenDirty = false;
    toggleMarkerDisplay();
    EXPECT_TRUE(block.markersHidden);
    EXPECT_TRUE(editor.screenDirty);
    toggleMarkerDisplay();
    EXPECT_FALSE(block.markersHidden);
}

TEST_F(BlockTest, WindowsMoveOutOfTheBlock) {
    numberedText(40);
    Window* other = splitBelow(1);
    // The second window gives up its own text before it takes over the other's textId and line
    // pointers; both then show the same text.
    discardText(other);
    other->textId = w->textId;
    other->topLine = lineAt(w, 12);
    other->currentLine = lineAt(w, 14);
    other->cursorRow = 3;
    other->cursorColumn = 4;
    w->topLine = lineAt(w, 1);
    w->currentLine = lineAt(w, 5);  // before the block: stays
    w->cursorRow = 5;
    block.blockBegin = {lineAt(w, 10), 3};
    block.blockEnd = {lineAt(w, 20), 1};
    moveWindowsOutOfBlock(w);
    EXPECT_EQ(other->topLine, lineAt(w, 10));
    EXPECT_EQ(other->currentLine, lineAt(w, 10));
    EXPECT_EQ(other->cursorColumn, 3);
    EXPECT_EQ(other->cursorRow, 1);
    EXPECT_EQ(w->currentLine, lineAt(w, 5));
}

}  // namespace

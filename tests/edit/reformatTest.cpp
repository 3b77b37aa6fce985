// Paragraph reformatting: joining and breaking between the margins, with
// and without justification and squeezing, temporary margins, paragraph
// ends, the refusals and the corrections of block and markers.
#include "tests/edit/editFixture.h"
#include "edit/reformat.h"

using namespace meridox;

namespace {

using Lines = std::vector<std::string>;

// Each test puts down a small text, runs a command and compares whole lines, so a blank too many
// or too few shows up. Word wrap is on from the start because both commands refuse to work without
// it. The margins 1 and 20 hold unless a test calls margins() again or changes w->leftMargin alone
// to get a temporary margin.
struct ReformatTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        w->wordWrap = true;
        margins(1, 20);
    }
    // Both left margins change together, so no temporary margin is in force afterwards. A test
    // that wants one sets w->leftMargin alone and names its line in w->tempMarginLine.
    void margins(int left, int right) {
        w->leftMargin = w->permanentLeftMargin = left;
        w->rightMargin = right;
    }
};

TEST_F(ReformatTest, VisibleColumnLeavesOutFontCodes) {
    // The literal is split because c and d are hex digits: written in one piece, the escape would
    // swallow them.
    setText(
        {"ab\x02"
         "cd"});
    const Line* l = lineAt(1);
    // The code sits in cell 3 and takes no column, so cells 3 and 4 both give 3. Past the five
    // cells of the text the count simply goes on, and 0 gives 1 like the first cell.
    const int expected[] = {1, 1, 2, 3, 3, 4, 5, 6};  // n = 0 .. 7
    for (int n = 0; n <= 7; ++n) EXPECT_EQ(visibleColumn(l, n), expected[n]) << n;
}

TEST_F(ReformatTest, ParagraphOfShortLinesFillsUpToTheRightMargin) {
    setText({"eins zwei", "drei vier fuenf", "sechs sieben acht neun", "zehn"});
    run(reformatParagraph);
    // "eins zwei drei vier" is 19 columns wide and " fuenf" would make it 25, past the margin at
    // 20. The second line breaks at 18 because " acht" would make 23.
    EXPECT_EQ(text(), (Lines{"eins zwei drei vier", "fuenf sechs sieben", "acht neun zehn"}));
    // The end of the text: the cursor behind its last character.
    EXPECT_EQ(cursorLine(), 3);
    EXPECT_EQ(w->cursorColumn, 15);
}

TEST_F(ReformatTest, JustificationSpreadsEveryBrokenLine) {
    w->justify = true;
    setText({"eins zwei", "drei vier fuenf", "sechs sieben acht neun", "zehn", ""});
    run(reformatParagraph);
    // The broken lines had 19 and 18 columns and get one and two extra blanks to end exactly at
    // 20. The last line of the paragraph is not spread.
    EXPECT_EQ(text(), (Lines{"eins zwei  drei vier", "fuenf  sechs  sieben", "acht neun zehn", ""}));
    EXPECT_EQ(cursorLine(), 4);
    EXPECT_EQ(w->cursorColumn, 1);
}

TEST_F(ReformatTest, SqueezingCollapsesBlanksOnlyWhenOn) {
    setText({"ab   cd", "  ef"});
    run(reformatParagraph);
    // Without squeezing the joined line's indentation still goes.
    EXPECT_EQ(text(), (Lines{"ab   cd ef"}));
    w->compressSpaces = true;
    setText({"ab   cd", "  ef"});
    run(reformatParagraph);
    EXPECT_EQ(text(), (Lines{"ab cd ef"}));
}

TEST_F(ReformatTest, ParagraphEndsWalkParagraphByParagraph) {
    setText({"a b", "c", "", "@ T  T", "d e", "f", ""});
    run(reformatParagraph);
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_EQ(w->cursorColumn, 1);
    // On a paragraph end the command only steps down.
    run(reformatParagraph);
    EXPECT_EQ(cursorLine(), 3);
    run(reformatParagraph);
    EXPECT_EQ(cursorLine(), 4);
    run(reformatParagraph);
    EXPECT_EQ(text(), (Lines{"a b c", "", "@ T  T", "d e f", ""}));
    EXPECT_EQ(cursorLine(), 5);
}

TEST_F(ReformatTest, FontCodesDoNotCountTowardsTheMargin) {
    margins(1, 10);
    setText(
        {"\x02"
         "ab"
         "\x02"
         " cd",
         "efgh"});
    run(reformatParagraph);
    // The joined line has 12 cells but only 10 visible columns, which just reaches the right
    // margin. Counting cells would leave "efgh" on its own line.
    EXPECT_EQ(text(), (Lines{"\x02"
                             "ab"
                             "\x02"
                             " cd efgh"}));
}

TEST_F(ReformatTest, TemporaryMarginGivesAHangingIndent) {
    w->leftMargin = 6;
    w->tempMarginLine = lineAt(1);
    setText({"eins zwei drei vier fuenf sechs"});
    // The line is looked up again after setText, so that the temporary margin belongs to a line of
    // the text being reformatted.
    w->tempMarginLine = lineAt(1);
    run(reformatParagraph);
    // The first line stays in column 1; only the line broken off from it starts at the temporary
    // margin, column 6, behind five blanks.
    EXPECT_EQ(text(), (Lines{"eins zwei drei vier", "     fuenf sechs"}));
}

TEST_F(ReformatTest, TemporaryMarginLeftOfThePermanentOneKeepsTheFirstLine) {
    margins(8, 30);
    w->leftMargin = 4;
    // The first line starts in column 7, left of the permanent margin 8 but right of the temporary
    // one, 4. It must stay there, whereas without a temporary margin such a line is moved to the
    // margin.
    setText({"      abc def", "ghi"});
    w->tempMarginLine = lineAt(1);
    run(reformatParagraph);
    EXPECT_EQ(text(), (Lines{"      abc def ghi"}));
    EXPECT_FALSE(shown(messageText(Msg::LineTooLong)));
}

TEST_F(ReformatTest, FirstLineLeftOfTheMarginMovesToIt) {
    margins(4, 20);
    setText({"abc", "   def"});
    run(reformatParagraph);
    // "abc" gets three blanks to start in column 4, and the three blanks before "def" shrink to
    // the one that separates the words.
    EXPECT_EQ(text(), (Lines{"   abc def"}));
}

TEST_F(ReformatTest, AutoIndentKeepsTheFirstLinesIndentation) {
    w->autoIndent = true;
    setText({"    eins zwei drei vier fuenf"});
    run(reformatParagraph);
    // The first line ends at column 18, and " vier" would take it to 23. The new line repeats the
    // four blanks although the left margin is 1.
    EXPECT_EQ(text(), (Lines{"    eins zwei drei", "    vier fuenf"}));
}

TEST_F(ReformatTest, WordWiderThanTheMarginsIsReported) {
    w->autoIndent = true;
    // Behind four blanks the 26 letters run to column 30, so no break can bring them inside the
    // margin at 20. The command stops there and does not join "c".
    setText({"    ab abcdefghijklmnopqrstuvwxyz", "c"});
    run(reformatParagraph);
    EXPECT_TRUE(shownMessage(Msg::WordTooWideForMargins));
    // What was re-flowed stays; the cursor stands on the long line.
    EXPECT_EQ(text(), (Lines{"    ab", "    abcdefghijklmnopqrstuvwxyz", "c"}));
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_TRUE(w->insertMode);
}

TEST_F(ReformatTest, InsertModeComesBack) {
    w->insertMode = false;
    setText({"eins zwei drei vier fuenf"});
    run(reformatParagraph);
    EXPECT_FALSE(w->insertMode);
    EXPECT_EQ(text(), (Lines{"eins zwei drei vier", "fuenf"}));
}

TEST_F(ReformatTest, JoinNeverPutsTheCursorPastTheLastColumn) {
    // Almost a full line of cells, but only two visible columns.
    const std::string codes = "a" + std::string(MaxLineCells - 2, '\x02');
    setText({codes, "b"});
    run(reformatParagraph);
    EXPECT_TRUE(shownMessage(Msg::LineTooLong));
    EXPECT_LE(w->cursorColumn, MaxLineCells);
    EXPECT_EQ(text(), (Lines{codes, "b"}));
}

TEST_F(ReformatTest, MarkersAndBlockFollowTheWords) {
    margins(1, 10);
    setText({"eins", "zwei drei"});
    block.markers[3] = {lineAt(2), 6};
    lineAt(2)->flags |= LineHasMarker;
    markBlock(lineAt(2), 6, lineAt(2), 10);
    run(reformatParagraph);
    ASSERT_EQ(text(), (Lines{"eins zwei", "drei"}));
    EXPECT_EQ(block.markers[3].line, lineAt(2));
    EXPECT_EQ(block.markers[3].column, 1);
    EXPECT_EQ(block.blockBegin.line, lineAt(2));
    EXPECT_EQ(block.blockBegin.column, 1);
    EXPECT_EQ(block.blockEnd.line, lineAt(2));
    EXPECT_EQ(block.blockEnd.column, 5);
}

TEST_F(ReformatTest, WithoutWordWrapNothingChanges) {
    w->wordWrap = false;
    setText({"a", "b"});
    run(reformatParagraph);
    EXPECT_TRUE(shownMessage(Msg::WordWrapMustBeOn));
    markBlock(lineAt(1), 1, lineAt(2), 1);
    run(reformatBlock);
    // One wait for each command: the block command was stopped as well, although a block was
    // marked.
    EXPECT_EQ(waits(), 2);
    EXPECT_EQ(text(), (Lines{"a", "b"}));
}

TEST_F(ReformatTest, BlockCommandRefusals) {
    setText({"a", "b", "c", "d"});
    run(reformatBlock);
    EXPECT_TRUE(shownMessage(Msg::NoBlockMarked));
    markBlock(lineAt(2), 1, lineAt(3), 1);
    cursorTo(4, 1);
    run(reformatBlock);
    EXPECT_TRUE(shownMessage(Msg::CursorMustBeInBlock));
    // A block on one line: nothing to do.
    markBlock(lineAt(1), 1, lineAt(1), 2);
    cursorTo(1, 1);
    run(reformatBlock);
    // The count is still two from the refusals above, so the third run ended without a message to
    // wait for.
    EXPECT_EQ(waits(), 2);
    EXPECT_EQ(text(), (Lines{"a", "b", "c", "d"}));
}

TEST_F(ReformatTest, BlockEndingAtColumnOneLeavesThatLine) {
    setText({"a b", "c", "", "d", "e", "f g", "h"});
    markBlock(lineAt(1), 1, lineAt(6), 1);
    cursorTo(2, 1);
    run(reformatBlock);
    EXPECT_EQ(text(), (Lines{"a b c", "", "d e", "f g", "h"}));
    EXPECT_EQ(w->currentLine, block.blockEnd.line);
    EXPECT_EQ(cursorLine(), 4);
    // The block still runs from the first line to the untouched one.
    EXPECT_EQ(block.blockBegin.line, lineAt(1));
    EXPECT_EQ(block.blockBegin.column, 1);
    EXPECT_EQ(block.blockEnd.line, lineAt(4));
    EXPECT_EQ(block.blockEnd.column, 1);
    EXPECT_FALSE(block.blockHidden);
}

}  // namespace

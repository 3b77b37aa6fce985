// Margins: the prompts for the left and right margin, the temporary
// margins and when they end, and centring a line.
#include "edit/centerLine.h"
#include "tests/edit/editFixture.h"
#include "edit/margins.h"
#include "edit/temporaryMargin.h"

using namespace meridox;

namespace {

using Lines = std::vector<std::string>;

// The two left margins start equal, as they are without a temporary margin: leftMargin is the one
// in force, permanentLeftMargin the one it falls back to.
struct MarginsTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        w->leftMargin = w->permanentLeftMargin = 8;
        w->rightMargin = 78;
    }
    // Answers the margin prompt with this text (^X clears the proposal).
    template <typename F>
    void answer(F&& command, std::string_view typed) {
        // The keys must wait before the command runs, as it reads them itself; flushing afterwards
        // keeps leftover keys from answering the next prompt.
        pushKeys(std::string("\x18").append(typed).append("\r"));
        run(command);
        flushKeys();
    }
};

TEST_F(MarginsTest, LeftMarginPrompt) {
    w->leftMargin = 20;
    w->tempMarginLine = w->currentLine;
    // Answered at the wait, so the screen of the prompt is seen.
    replies(
        {"\x18"
         "12\r"});
    run(setLeftMargin);
    EXPECT_EQ(w->permanentLeftMargin, 12);
    EXPECT_EQ(w->leftMargin, 12);
    EXPECT_EQ(w->tempMarginLine, nullptr);
    EXPECT_EQ(settings.windowDefaults.permanentLeftMargin, 12);
    EXPECT_TRUE(shown(messageText(Msg::EmptyForCurrentColumn)));

    // 78 is the right margin itself; the left margin has to stay below it.
    answer(setLeftMargin, "78");
    EXPECT_TRUE(shownMessage(Msg::IntegerOutOfRange));
    EXPECT_EQ(w->permanentLeftMargin, 12);

    // An empty answer takes the cursor column while it is left of the
    // right margin.
    cursorTo(1, 30);
    answer(setLeftMargin, "");
    EXPECT_EQ(w->permanentLeftMargin, 30);
    cursorTo(1, 80);
    answer(setLeftMargin, "");
    EXPECT_EQ(w->permanentLeftMargin, 30);

    // Typed without answer(), which would add Enter: Esc drops the 5.
    pushKeys("5\x1b");
    run(setLeftMargin);
    EXPECT_EQ(w->permanentLeftMargin, 30);
}

TEST_F(MarginsTest, RightMarginPrompt) {
    answer(setRightMargin, "60");
    EXPECT_EQ(w->rightMargin, 60);
    EXPECT_EQ(settings.windowDefaults.rightMargin, 60);
    // 8 equals the left margin and 1000 is too large, so 60 stays. The cursor column meets the
    // same lower bound: 40 is taken, 8 is not.
    answer(setRightMargin, "8");
    EXPECT_TRUE(shownMessage(Msg::IntegerOutOfRange));
    answer(setRightMargin, "1000");
    EXPECT_EQ(w->rightMargin, 60);
    cursorTo(1, 40);
    answer(setRightMargin, "");
    EXPECT_EQ(w->rightMargin, 40);
    cursorTo(1, 8);
    answer(setRightMargin, "");
    EXPECT_EQ(w->rightMargin, 40);
}

TEST_F(MarginsTest, RightMarginEndsATemporaryMarginItWouldMeet) {
    w->leftMargin = 30;
    w->tempMarginLine = w->currentLine;
    answer(setRightMargin, "40");
    EXPECT_EQ(w->leftMargin, 30);
    // 31 is still right of the temporary margin at 30, yet too close to it: the temporary margin
    // ends and the permanent 8 is back.
    answer(setRightMargin, "31");
    EXPECT_EQ(w->leftMargin, 8);
    EXPECT_EQ(w->tempMarginLine, nullptr);
}

TEST_F(MarginsTest, TemporaryMarginAtTheCursor) {
    // The literal is split because the c would be read as part of the hex escape. The font code is
    // cell 3, so cursor column 6, on the e, gives margin 5.
    setText(
        {"ab\x02"
         "cdefgh"});
    run(tempMargin);
    EXPECT_TRUE(shownMessage(Msg::NoTemporaryMargin));
    w->wordWrap = true;
    cursorTo(1, 6);
    run(tempMargin);
    // The font code before the cursor takes no column.
    EXPECT_EQ(w->leftMargin, 5);
    EXPECT_EQ(w->tempMarginLine, w->currentLine);
    cursorTo(1, 79);
    run(tempMargin);
    EXPECT_TRUE(shownMessage(Msg::TemporaryMarginLeftOfRightOnly));
    EXPECT_EQ(w->leftMargin, 5);
}

TEST_F(MarginsTest, TemporaryMarginLastsForItsParagraph) {
    w->wordWrap = true;
    setText({"eins", "zwei", "drei", "", "vier"});
    cursorTo(2, 6);
    run(tempMargin);
    cursorTo(1, 1);
    endTemporaryMarginIfLeft(w);
    EXPECT_EQ(w->leftMargin, 6);
    cursorTo(3, 1);
    endTemporaryMarginIfLeft(w);
    EXPECT_EQ(w->leftMargin, 6);
    cursorTo(5, 1);
    endTemporaryMarginIfLeft(w);
    EXPECT_EQ(w->leftMargin, 8);
    EXPECT_EQ(w->tempMarginLine, nullptr);
}

TEST_F(MarginsTest, TemporaryMarginLineThatGoesAwayIsForgotten) {
    w->wordWrap = true;
    setText({"eins", "zwei"});
    cursorTo(2, 6);
    run(tempMargin);
    cursorTo(1, 1);
    // The line is fetched while it is still linked and unlinked before it is freed, so the list
    // does not lead to freed memory. Unless tempMarginLine is cleared with it, that pointer would
    // dangle.
    Line* gone = lineAt(2);
    lineAt(1)->next = nullptr;
    freeLine(gone);
    EXPECT_EQ(w->tempMarginLine, nullptr);
}

TEST_F(MarginsTest, TemporaryMarginStepsThroughTheTabStops) {
    run(tempMarginNextTab);
    EXPECT_TRUE(shownMessage(Msg::NoTemporaryMargin));
    w->wordWrap = true;
    w->fixedTabs = false;
    run(tempMarginNextTab);
    EXPECT_EQ(waits(), 2);
    w->fixedTabs = true;
    w->rightMargin = 30;
    w->tabStops = {9, 17, 25, 33};
    // From 8 each run takes the next tab stop. 33 lies beyond the right margin 30, so after 25 the
    // margin returns to the permanent 8 and starts over.
    const int expected[] = {9, 17, 25, 8, 9};
    for (int margin : expected) {
        run(tempMarginNextTab);
        EXPECT_EQ(w->leftMargin, margin);
    }
    EXPECT_EQ(w->tempMarginLine, w->currentLine);
}

TEST_F(MarginsTest, CentringPutsTheTextBetweenThePermanentMargins) {
    w->permanentLeftMargin = 1;
    w->leftMargin = 15;  // a temporary margin plays no part
    w->rightMargin = 21;
    setText({"   abc", "x"});
    block.markers[2] = {lineAt(1), 5};
    lineAt(1)->flags |= LineHasMarker;
    markBlock(lineAt(1), 4, lineAt(2), 1);
    w->modified = false;
    // Margins 1 and 21 enclose 21 columns, so (21 - 3) / 2 = 9 blanks go before the text. They
    // replace the three old ones, which moves the marker from 5 to 11 and the block begin from 4
    // to 10. The cursor lands behind the text, at 9 + 3 + 1 = 13.
    run(centerLine);
    EXPECT_EQ(text(), (Lines{std::string(9, ' ') + "abc", "x"}));
    EXPECT_EQ(w->cursorColumn, 13);
    EXPECT_EQ(block.markers[2].column, 11);
    EXPECT_EQ(block.blockBegin.column, 10);
    EXPECT_TRUE(w->modified);
}

TEST_F(MarginsTest, CentringALineThatMustGrowKeepsItsText) {
    w->permanentLeftMargin = 1;
    w->rightMargin = 78;
    // A loaded line has a buffer of its own length.
    setText({"Titel"});
    // The centred line needs 36 + 5 = 41 cells, so the short buffer cannot hold it; the check
    // secures that premise. (78 - 5) / 2 is rounded down to 36.
    ASSERT_LT(lineAt(1)->capacity, 30);
    run(centerLine);
    EXPECT_EQ(text(), (Lines{std::string(36, ' ') + "Titel"}));
}

TEST_F(MarginsTest, CentringLeavesEmptyAndWideLines) {
    w->permanentLeftMargin = 1;
    w->rightMargin = 10;
    // In 10 columns, nine characters leave (10 - 9) / 2 = 0 blanks, so nothing moves, the cursor
    // included; seven characters leave 1.
    setText({"", "123456789", "1234567"});
    run(centerLine);
    cursorTo(2, 1);
    run(centerLine);
    EXPECT_EQ(w->cursorColumn, 1);
    cursorTo(3, 1);
    run(centerLine);
    EXPECT_EQ(text(), (Lines{"", "123456789", " 1234567"}));
}

}  // namespace

// Tab stops: fixed and variable Tab, Shift-Tab, setting the stops, the tab
// line and its editor, and the format line written and read back.
#include "tests/edit/editFixture.h"
#include "edit/formatLine.h"
#include "edit/tabs.h"
#include "edit/tabsLineEditor.h"

using namespace meridox;

namespace {

using Lines = std::vector<std::string>;
using Stops = std::array<int, TabStopCount>;

// These keys are two bytes long, the first of them zero. The length has to be given, since a
// string built from the bare literal would end at the zero and be empty.
const std::string Ins = std::string("\0R", 2);
const std::string Del = std::string("\0S", 2);
const std::string Right = std::string("\0M", 2);
const std::string End = std::string("\0O", 2);

struct TabsTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        // The stops stand in rising order, and the entries left over are 0, which means no stop.
        w->tabStops = Stops{9, 17, 25};
    }
};

TEST_F(TabsTest, ResetPutsStopsEveryTabWidth) {
    run(resetTabStops);
    Stops every8{};
    // The twentieth stop is 20 * 8 + 1 = 161. With a width of 60 the sixteenth is 961; the next
    // would be 1021, and from there on the entries stay 0.
    for (int i = 0; i < TabStopCount; ++i) every8[size_t(i)] = (i + 1) * 8 + 1;
    EXPECT_EQ(w->tabStops, every8);
    EXPECT_EQ(w->tabStops.back(), 161);
    settings.tabWidth = 60;
    run(resetTabStops);
    EXPECT_EQ(w->tabStops[0], 61);
    EXPECT_EQ(w->tabStops[15], 961);
    EXPECT_EQ(w->tabStops[16], 0);
    EXPECT_EQ(w->tabStops[19], 0);
}

TEST_F(TabsTest, TabWidthPromptLeavesTheStops) {
    // The digits stand in a literal of their own because they would otherwise be read as part of
    // the hex escape.
    pushKeys(
        "\x18"
        "60\r");
    run(setTabWidth);
    EXPECT_EQ(settings.tabWidth, 60);
    // Changing the width touches only the setting; the stops in the window stay until they are
    // reset. A width out of range, such as 101, leaves the old one in force.
    EXPECT_EQ(w->tabStops[0], 9);
    pushKeys(
        "\x18"
        "101\r");
    run(setTabWidth);
    EXPECT_TRUE(shownMessage(Msg::IntegerOutOfRange));
    EXPECT_EQ(settings.tabWidth, 60);
}

TEST_F(TabsTest, AddingAndRemovingStops) {
    struct Case {
        Stops before;
        int column;
        Stops after;
    };
    Stops full{};
    // The full table holds 2, 4, 6 and so on up to 40.
    for (int i = 0; i < TabStopCount; ++i) full[size_t(i)] = 2 * i + 2;
    Stops nineteen = full;
    nineteen[19] = 0;
    const Case adds[] = {
        {{}, 5, {5}},
        {{9, 17}, 13, {9, 13, 17}},
        {{9, 17}, 20, {9, 17, 20}},
        {{9, 17}, 9, {9, 17}},
        {{9, 17}, 17, {9, 17}},
        {{9, 17}, 1, {9, 17}},
        // The last entry falls out when a stop comes before it ...
        {full, 3,
         [&] {
             Stops s = full;
             // This moves 4 to 38 one place up, over the 40. Copying from the back is needed
             // because the two ranges overlap; then 3 goes into the gap behind 2.
             std::copy_backward(s.begin() + 1, s.end() - 1, s.end());
             s[1] = 3;
             return s;
         }()},
        // ... and nothing is added behind nineteen smaller stops.
        {nineteen, 99, nineteen},
    };
    for (const Case& c : adds) {
        w->tabStops = c.before;
        addTabStop(w, c.column);
        EXPECT_EQ(w->tabStops, c.after) << c.column;
    }
    w->tabStops = Stops{9, 13, 17};
    // Removing closes the gap and puts a 0 at the end. A column that holds no stop, like 12,
    // changes nothing.
    removeTabStop(w, 13);
    EXPECT_EQ(w->tabStops, (Stops{9, 17}));
    removeTabStop(w, 12);
    EXPECT_EQ(w->tabStops, (Stops{9, 17}));
    w->tabStops = full;
    removeTabStop(w, 2);
    EXPECT_EQ(w->tabStops[19], 0);
    EXPECT_EQ(w->tabStops[0], 4);
}

TEST_F(TabsTest, FixedTabInsertsInTextAndMovesOtherwise) {
    setText({"abcdef"});
    cursorTo(1, 3);
    run(tab);
    // From column 3 to the stop at 9 takes six blanks, which push "cdef" along.
    EXPECT_EQ(text()[0], "ab      cdef");
    EXPECT_EQ(w->cursorColumn, 9);
    EXPECT_TRUE(w->modified);

    setText({"abcdef"});
    // Without insert mode the same key leaves the text alone and only moves the cursor to 9.
    w->insertMode = false;
    cursorTo(1, 3);
    run(tab);
    EXPECT_EQ(text()[0], "abcdef");
    EXPECT_EQ(w->cursorColumn, 9);

    // Behind the text the cursor only moves, in insert mode too.
    w->insertMode = true;
    cursorTo(1, 9);
    run(tab);
    EXPECT_EQ(text()[0], "abcdef");
    EXPECT_EQ(w->cursorColumn, 17);
}

TEST_F(TabsTest, FixedTabStopsAtTheRightMarginWithWordWrap) {
    w->wordWrap = true;
    w->rightMargin = 20;
    setText({""});
    // The next stop, 25, lies past the right margin, so with word wrap the cursor stays at 18.
    // Without it the margin does not matter, and 25 is reached; as the last stop it holds the
    // cursor there.
    cursorTo(1, 18);
    run(tab);
    EXPECT_EQ(w->cursorColumn, 18);
    w->wordWrap = false;
    run(tab);
    EXPECT_EQ(w->cursorColumn, 25);
    run(tab);
    EXPECT_EQ(w->cursorColumn, 25);
}

TEST_F(TabsTest, FixedTabCountsVisibleColumns) {
    setText(
        {"\x02"
         "ab"
         "\x02"
         "cdefghijk"});
    // Cell 3 is the b, in visible column 2. Seven blanks bring it to visible column 9.
    cursorTo(1, 3);
    run(tab);
    // The font code takes no column: column 9 on the screen is cell 10.
    EXPECT_EQ(w->cursorColumn, 10);
    EXPECT_EQ(lineText(lineAt(1)),
              "\x02"
              "a       b"
              "\x02"
              "cdefghijk");
}

TEST_F(TabsTest, BlanksThatCannotBeInsertedLeaveTheCursor) {
    setText({std::string(995, 'x')});
    // Reaching column 990 would take 987 blanks in a line that already has 995 characters. The
    // cursor may move only if the blanks went in, or it would stand at a stop with the text
    // unshifted.
    w->tabStops = Stops{990};
    cursorTo(1, 3);
    run(tab);
    EXPECT_TRUE(shownMessage(Msg::LineTooLong));
    EXPECT_EQ(w->cursorColumn, 3);
}

TEST_F(TabsTest, BackTabGoesToThePreviousStop) {
    setText({"abc"});
    // From a stop the key goes to the one before, and with none before it to column 1. With no
    // stops at all, or with variable tabs, it does nothing.
    const std::pair<int, int> moves[] = {{12, 9}, {9, 1}, {30, 25}, {17, 9}, {5, 1}};
    for (auto [from, to] : moves) {
        cursorTo(1, from);
        run(backTab);
        EXPECT_EQ(w->cursorColumn, to) << from;
    }
    w->tabStops = Stops{};
    cursorTo(1, 12);
    run(backTab);
    EXPECT_EQ(w->cursorColumn, 12);
    w->tabStops = Stops{9};
    w->fixedTabs = false;
    run(backTab);
    EXPECT_EQ(w->cursorColumn, 12);
}

TEST_F(TabsTest, VariableTabFollowsTheWordsAbove) {
    w->fixedTabs = false;
    // "Wert" starts in column 10 and ends in 13. The second Tab goes behind the word, to 14.
    setText({"Name:    Wert", ""});
    cursorTo(2, 1);
    run(tab);
    EXPECT_EQ(w->cursorColumn, 10);
    run(tab);
    EXPECT_EQ(w->cursorColumn, 14);
    // Nothing further above, nothing below: it stays.
    run(tab);
    EXPECT_EQ(w->cursorColumn, 14);
}

TEST_F(TabsTest, VariableTabInsideTextStaysWhenTheLineAboveHasNoMore) {
    w->fixedTabs = false;
    setText({"ab", "xyz uvw", "", "        later"});
    // The line above ends in column 2, so it offers nothing beyond column 3. It still counts as
    // the line to follow: the search does not go on to "later" further down.
    cursorTo(2, 3);
    run(tab);
    EXPECT_EQ(w->cursorColumn, 3);
    EXPECT_EQ(text()[1], "xyz uvw");
}

TEST_F(TabsTest, VariableTabTakesTheLineBelowWhenAboveIsEmpty) {
    w->fixedTabs = false;
    setText({"", "", "", "    xyz uvw"});
    cursorTo(2, 1);
    run(tab);
    EXPECT_EQ(w->cursorColumn, 5);
    setText({"", "", "xyz uvw"});
    cursorTo(2, 1);
    run(tab);
    EXPECT_EQ(w->cursorColumn, 5);
}

TEST_F(TabsTest, StopsFromWordStarts) {
    setText(
        {"x ab  cd\x02"
         "e f"});
    // Old stops in every entry show that the command clears what it does not set.
    w->tabStops.fill(7);
    run(tabsAtWordStarts);
    // The word in column 1 sets none; a font code before a word starts it
    // but takes no column itself.
    EXPECT_EQ(w->tabStops, (Stops{3, 7, 9, 11}));
}

TEST_F(TabsTest, FormatLineWrittenAndReadBack) {
    w->leftMargin = w->permanentLeftMargin = 1;
    w->rightMargin = 20;
    w->tabStops = Stops{9, 17};
    setText({"eins", "zwei"});
    cursorTo(2, 3);
    w->modified = false;
    const int numberBefore = w->lineNumber;
    run(saveTabLine);
    // The stops at 9 and 17 become T and the right margin at 20 becomes R. The left margin is 1,
    // where the @ stands, so no L appears.
    const std::string ruler = std::string("@") + std::string(7, ' ') + "T" + std::string(7, ' ') + "T  R";
    EXPECT_EQ(text(), (Lines{"eins", ruler, "zwei"}));
    EXPECT_EQ(lineText(w->currentLine), "zwei");
    // The ruler goes in above the cursor's line. The cursor stays on "zwei", whose number
    // therefore rises by one.
    EXPECT_EQ(w->lineNumber, numberBefore + 1);
    EXPECT_TRUE(w->modified);

    w->tabStops = Stops{};
    cursorTo(2, 1);
    run(tabsAtWordStarts);
    // Reading back goes by word starts alone, so the R in column 20 becomes a stop as well.
    EXPECT_EQ(w->tabStops, (Stops{9, 17, 20}));
}

TEST_F(TabsTest, FormatLineAboveTheTopLineBecomesTheTopLine) {
    w->permanentLeftMargin = w->leftMargin = 5;
    w->rightMargin = 12;
    w->tabStops = Stops{9, 30};
    setText({"eins"});
    run(saveTabLine);
    // L stands at the left margin 5 and R at 12. The stop at 30 is written although it lies beyond
    // the right margin.
    EXPECT_EQ(text(), (Lines{"@   L   T  R" + std::string(17, ' ') + "T", "eins"}));
    EXPECT_EQ(w->topLine, lineAt(1));
    EXPECT_EQ(w->currentLine, lineAt(2));
    EXPECT_EQ(w->cursorRow, 2);
}

TEST_F(TabsTest, TabLineSwitch) {
    w->fixedTabs = false;
    run(toggleTabLine);
    EXPECT_TRUE(w->showTabLine);
    // Showing the tab line also switches to fixed tabs, since it displays the fixed stops. It
    // takes one row, so the text starts a row lower.
    EXPECT_TRUE(w->fixedTabs);
    EXPECT_EQ(w->firstTextRow, w->topRow + 2);
    EXPECT_TRUE(settings.windowDefaults.showTabLine);
    run(toggleTabLine);
    EXPECT_FALSE(w->showTabLine);
    EXPECT_EQ(w->firstTextRow, w->topRow + 1);
}

TEST_F(TabsTest, TabLineEditorNeedsFixedTabs) {
    w->fixedTabs = false;
    run(editTabLine);
    EXPECT_TRUE(shownMessage(Msg::NeedsFixedTabs));
}

TEST_F(TabsTest, TabLineEditorKeys) {
    setText({"abc"});
    cursorTo(1, 9);
    w->leftColumn = 1;
    // Space removes the stop under the cursor and adds it back; Right and
    // Ins add one at 10; End goes to the last stop; Del removes it.
    pushKeys(std::string("  ") + Right + Ins + End + Del + "\r");
    run(editTabLine);
    EXPECT_EQ(w->tabStops, (Stops{9, 10, 17}));
    EXPECT_EQ(w->cursorColumn, 9);
    EXPECT_FALSE(w->showTabLine);
    EXPECT_EQ(w->firstTextRow, w->topRow + 1);

    // Esc puts the stops back as they were.
    pushKeys(Del + "\x1b");
    run(editTabLine);
    EXPECT_EQ(w->tabStops, (Stops{9, 10, 17}));
}

TEST_F(TabsTest, TabLineEditorShowsTheLineMeanwhile) {
    setText({"abc"});
    replies({"\r"});
    run(editTabLine);
    ASSERT_EQ(waits(), 1);
    // The status line is row 2; the tab line below it shows the stops.
    const std::string screen = snapshots()[0].text();
    // A row of the snapshot takes 81 characters, 80 cells and a line end, so the third row starts
    // at 2 * 81. Index 8 is column 9, a stop; index 0 is column 1, which has none.
    const std::string tabRow = screen.substr(2 * 81, 80);
    // The cast is needed because char may be signed, and then a byte above 0x7F would never equal
    // the constant.
    EXPECT_EQ(uint8_t(tabRow[8]), 0xC2);
    EXPECT_EQ(uint8_t(tabRow[0]), 0xC4);
    EXPECT_TRUE(shown(messageText(Msg::TabLineHint)));
}

}  // namespace

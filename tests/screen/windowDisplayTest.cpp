#include <gtest/gtest.h>

#include "tests/core/windowsFixture.h"
#include "core/block.h"
#include "core/blockCommands.h"
#include "core/cursorMovement.h"
#include "core/windows.h"
#include "platform/cp437.h"
#include "screen/keyboard.h"
#include "screen/windowDisplay.h"

using namespace meridox;

namespace {

constexpr uint8_t Text = 0x07;
constexpr uint8_t Block = 0x0F;
constexpr uint8_t Status = 0x70;

struct DisplayTest : WindowsFixture {
    Window* w = nullptr;
    void SetUp() override {
        WindowsFixture::SetUp();
        w = current();
        video.activeColours[ColourFontFirst] = 0x0E;  // bold in its own colour
        buildFontAttributeTable();
    }
    // Attributes of a row's cells from column, one letter each: t text,
    // b block, s status, f bold.
    static std::string attrs(int r, int column, int count) {
        std::string s;
        for (int c = column; c < column + count; ++c) {
            const uint8_t a = attributeAt(r, c);
            s += a == Text ? 't' : a == Block ? 'b' : a == Status ? 's' : a == 0x0E ? 'f' : '?';
        }
        return s;
    }
    void redraw() {
        editor.redrawMayBeInterrupted = true;
        ASSERT_FALSE(redrawScreen());
    }
};

TEST_F(DisplayTest, BlockHighlightAcrossLines) {
    setText({"eins zwei drei", "kurz", "", "vier fuenf"});
    block.blockBegin = {lineAt(w, 1), 6};
    block.blockEnd = {lineAt(w, 4), 3};
    block.blockHidden = false;
    markBlockLines();
    redraw();
    EXPECT_EQ(cells(3, 1, 14), "eins zwei drei");
    EXPECT_EQ(attrs(3, 1, 16), "tttttbbbbbbbbbbb");
    EXPECT_EQ(attrs(3, 80, 1), "b");                   // the begin line to the right edge
    EXPECT_EQ(attrs(4, 1, 80), std::string(80, 'b'));  // past the end of the text too
    EXPECT_EQ(attrs(5, 1, 80), std::string(80, 'b'));
    EXPECT_EQ(attrs(6, 1, 5), "bbttt");  // the end column is outside
    EXPECT_EQ(attrs(7, 1, 3), "ttt");    // past the end of the text

    // Scrolled right, a one-line block keeps its text columns.
    resetBlockState();
    setText({std::string(100, 'x')});
    block.blockBegin = {w->topLine, 90};
    block.blockEnd = {w->topLine, 95};
    block.blockHidden = false;
    markBlockLines();
    w->leftColumn = 81;
    redraw();
    EXPECT_EQ(attrs(3, 9, 7), "tbbbbbt");
    EXPECT_EQ(cells(3, 20, 3), "x  ");
}

TEST_F(DisplayTest, MarkerDigits) {
    setText({"abcdefghij"});
    Line* l = w->topLine;
    block.markers[1] = {l, 2};
    block.markers[7] = {l, 5};
    block.markers[9] = {l, 30};
    l->flags |= LineHasMarker;
    redraw();
    EXPECT_EQ(cells(3, 1, 10), "a1cd7fghij");
    EXPECT_EQ(attrs(3, 2, 1), "s");
    EXPECT_EQ(cells(3, 30, 1), "9");
    // A marker left of the first column shown is not drawn.
    w->leftColumn = 3;
    redraw();
    EXPECT_EQ(cells(3, 1, 8), "cd7fghij");
    block.markersHidden = true;
    redraw();
    EXPECT_EQ(cells(3, 1, 8), "cdefghij");
}

TEST_F(DisplayTest, FontCodesTakeNoCellsWhenShown) {
    setText(
        {"\x02"
         "fett\x02"
         " normal",
         "a\x03"
         "b"});
    w->showFonts = true;
    redraw();
    EXPECT_EQ(cells(3, 1, 12), "fett normal ");
    EXPECT_EQ(attrs(3, 1, 12), "fffftttttttt");
    // Not a font code: shown as its letter in the block colour.
    EXPECT_EQ(cells(4, 1, 3), "aCb");
    EXPECT_EQ(attrs(4, 2, 1), "b");
    // Horizontal scrolling counts ordinary characters only.
    w->leftColumn = 3;
    redraw();
    EXPECT_EQ(cells(3, 1, 9), "tt normal");
    EXPECT_EQ(attrs(3, 1, 3), "fft");

    w->showFonts = false;
    w->leftColumn = 1;
    redraw();
    EXPECT_EQ(cells(3, 1, 6), "BfettB");
}

TEST_F(DisplayTest, BlockEndOnAHiddenFontCode) {
    setText(
        {"ab\x02"
         "cd\x02"
         "ef"});
    w->showFonts = true;
    block.blockBegin = {w->topLine, 2};
    block.blockEnd = {w->topLine, 6};  // the second code
    block.blockHidden = false;
    markBlockLines();
    redraw();
    EXPECT_EQ(cells(3, 1, 6), "abcdef");
    EXPECT_EQ(attrs(3, 1, 6), "tbbbtt");
}

TEST_F(DisplayTest, TheGutterShowsPageStarts) {
    setText({"erste", "zweite"});
    w->showPageBreaks = true;
    w->gutterWidth = 1;
    lineAt(w, 2)->flags |= LineStartsPage;
    redraw();
    EXPECT_EQ(cells(3, 1, 6), " erste");
    EXPECT_EQ(cells(4, 1, 7), "\x9Fzweite");
    EXPECT_EQ(attrs(4, 1, 2), "st");
    EXPECT_EQ(attrs(5, 1, 1), "s");  // rows past the end keep the gutter
}

TEST_F(DisplayTest, ARedrawStopsForAWaitingKeyAndKeepsIt) {
    numberedText(40);
    cursorTo(w, 10, 1, 10);
    redraw();
    // Change every line, then redraw with a key waiting.
    for (Line* l = firstLineOf(w); l; l = l->next) l->text[1] = 'X';
    editor.screenDirty = true;
    pushKeys("q");
    EXPECT_TRUE(redrawScreen());
    EXPECT_TRUE(editor.screenDirty);
    EXPECT_EQ(cells(12, 1, 8), "Xeile 10");  // the cursor row comes first
    EXPECT_EQ(cells(13, 1, 8), "Zeile 11");
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(takeKey(), 'q');
    // After line changes the redraw may not be interrupted.
    pushKeys("r");
    editor.redrawMayBeInterrupted = false;
    EXPECT_FALSE(redrawScreen());
    EXPECT_FALSE(editor.screenDirty);
    EXPECT_TRUE(editor.redrawMayBeInterrupted);
    EXPECT_EQ(cells(13, 1, 8), "Xeile 11");
    EXPECT_EQ(cells(3, 1, 7), "Xeile 1");
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(takeKey(), 'r');
}

TEST_F(DisplayTest, NothingIsDrawnBelowAWindow) {
    numberedText(40);
    Window* lower = splitBelow(1);
    setText(lower, {"unten"});
    // The upper window is drawn after the lower one, with a cursor row
    // left outside it by a careless caller.
    windows.currentWindow = lower;
    w->cursorRow = 20;
    redraw();
    EXPECT_EQ(cells(14, 5, 6), "NONAME");  // the lower window's status line
    EXPECT_EQ(cells(15, 1, 5), "unten");
}

TEST_F(DisplayTest, OnlyTheZoomedWindowIsDrawn) {
    setText({"oben"});
    Window* lower = splitBelow(1);
    setText(lower, {"unten"});
    windows.currentWindow = w;
    toggleZoom(true);
    redraw();
    EXPECT_EQ(cells(2, 1, 3), "\x10Z\x11");
    EXPECT_EQ(cells(3, 1, 4), "oben");
    EXPECT_EQ(cells(15, 1, 5), "     ");
}

TEST_F(DisplayTest, OneLineScrollDrawsTheUncoveredRow) {
    numberedText(40);
    redraw();
    editor.pendingScroll = -1;
    w->topLine = lineAt(w, 2);
    scrollWindowOneLine();
    EXPECT_EQ(editor.pendingScroll, 0);
    EXPECT_EQ(cells(3, 1, 7), "Zeile 2");
    EXPECT_EQ(cells(25, 1, 8), "Zeile 24");
    editor.pendingScroll = 1;
    w->topLine = lineAt(w, 1);
    scrollWindowOneLine();
    EXPECT_EQ(cells(3, 1, 8), "Zeile 1 ");
    EXPECT_EQ(cells(25, 1, 8), "Zeile 23");
    EXPECT_EQ(cells(2, 5, 6), "NONAME");  // the status line stays
}

TEST_F(DisplayTest, AMatchIsHighlightedUpToTheScreenEdge) {
    setText({std::string(70, '.') + "gesucht" + std::string(20, '.')});
    w->cursorColumn = 71;
    showMatch(71, 87, 0x4E, false);
    // Scrolled so that the match ends before the last column.
    const int first = 71 - w->leftColumn + 1;
    EXPECT_EQ(cells(3, first, 7), "gesucht");
    EXPECT_EQ(attributeAt(3, first), 0x4E);
    EXPECT_EQ(attributeAt(3, first + 16), 0x4E);
    EXPECT_EQ(attributeAt(3, first - 1), Text);

    // Longer than the screen is wide: highlighted up to column 80.
    setText({std::string(120, 'y'), "z"});
    w->leftColumn = 1;
    w->cursorColumn = 1;
    showMatch(1, 100, 0x4E, false);
    EXPECT_EQ(w->leftColumn, 1);
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(attributeAt(3, c), 0x4E) << c;
    EXPECT_EQ(attributeAt(4, 1), Text);
}

}  // namespace

/*
 * Tests how windows are refitted when the screen changes height. Each test arranges windows on a
 * 50-row screen, changes the video sizes through screenOf and calls fitWindowsToScreen, then
 * checks that the windows still tile the screen in the same order. The cursors must also stay on
 * their lines, which can mean scrolling.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/windowLayout.h"
#include "tests/core/windowsFixture.h"

using namespace meridox;

namespace {

struct LayoutTest : WindowsFixture {
    void SetUp() override {
        start(50);
        numberedText(200);
    }
    // The machine's screen grows or shrinks as a resize leaves it.
    static void screenOf(int rows) {
        // Both values must change together; fitWindowsToScreen has to be called afterwards to move
        // the windows.
        video.screenRows = rows;
        video.windowAreaRows = rows - video.firstWindowRow + 1;
    }
    // Walks the ring from row 2: each window must begin right below the one before, keep two text
    // rows and hold its cursor, and the last must end on the bottom row.
    static void expectTiled() {
        int next = 2;
        forEachWindow([&](Window* w) {
            EXPECT_EQ(w->topRow, next);
            EXPECT_GE(w->bottomRow - w->firstTextRow + 1, 2);
            next = w->bottomRow + 1;
            expectCursorInside(w);
        });
        EXPECT_EQ(next, video.screenRows + 1);
    }
};

TEST_F(LayoutTest, ShrinkingAndGrowingKeepOrderAndProportions) {
    ASSERT_EQ(video.screenRows, 50);
    Window* first = current();
    Window* second = splitBelow(1);
    Window* third = splitBelow(2);
    ASSERT_EQ(windowRows(), (Rows{{2, 26}, {27, 38}, {39, 50}}));
    // Cursors near the bottom of each window.
    cursorTo(first, 24, 1, 24);
    setText(second, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    cursorTo(second, 11, 1, 11);

    // The heights 25, 12 and 12 halve to 12, 6 and 6, so cursor rows 24 and 11 no longer fit.
    screenOf(25);
    fitWindowsToScreen();
    EXPECT_EQ(windowRows(), (Rows{{2, 13}, {14, 19}, {20, 25}}));
    EXPECT_EQ(windows.firstWindow, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, third);
    expectTiled();
    EXPECT_EQ(first->currentLine, lineAt(first, 24));
    EXPECT_EQ(second->currentLine, lineAt(second, 11));

    screenOf(50);
    fitWindowsToScreen();
    EXPECT_EQ(windowRows(), (Rows{{2, 26}, {27, 38}, {39, 50}}));
    expectTiled();
}

TEST_F(LayoutTest, SmallWindowsKeepTwoTextRows) {
    for (int index : {1, 1, 1, 4, 4}) splitBelow(index);
    ASSERT_EQ(windows.windowCount, 6);
    // Make the first window take nearly everything.
    Window* w = windows.firstWindow;
    int row = 2;
    forEachWindow([&](Window* x) {
        // 34 rows and five times 3 fill the 49 rows below row 1.
        const int rows = x == w ? 34 : 3;
        x->topRow = row;
        x->bottomRow = row + rows - 1;
        updateFirstTextRow(x);
        row += rows;
    });
    w->next->showTabLine = true;
    updateFirstTextRow(w->next);
    screenOf(24);
    fitWindowsToScreen();
    expectTiled();
    // The tab line costs a row, so two text rows need 4 rows here instead of 3.
    EXPECT_EQ(w->next->bottomRow - w->next->topRow + 1, 4);
}

TEST_F(LayoutTest, AZoomedWindowFillsTheAreaAndKeepsItsPlace) {
    Window* first = current();
    Window* second = splitBelow(1);
    windows.currentWindow = second;
    toggleZoom(true);
    setText(second, std::vector<std::string>(100, "x"));
    cursorTo(second, 45, 1, 45);

    screenOf(25);
    fitWindowsToScreen();
    EXPECT_EQ(std::make_pair(second->topRow, second->bottomRow), std::make_pair(2, 25));
    expectCursorInside(second);
    EXPECT_EQ(second->currentLine, lineAt(second, 45));

    // Leaving the zoom shows that the hidden layout was fitted to 25 rows as well.
    toggleZoom(true);
    EXPECT_EQ(windowRows(), (Rows{{2, 13}, {14, 25}}));
    expectTiled();
    EXPECT_EQ(first->bottomRow, 13);
}

}  // namespace

/*
 * Checks how windows divide screen rows 2 to 25, and how texts, block, markers and zoom follow
 * when windows are opened, split, closed or switched. The windows form a ring that starts at
 * windows.firstWindow, and the commands work from windows.currentWindow, which the tests often set
 * directly before a call. Several windows may show one text: they then hold the same textId, which
 * decides whether closing a window frees the text and which windows a change or a new name
 * reaches. Prompts are answered by replies queued before the command runs.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "command/keyTable.h"
#include "core/cursorMovement.h"
#include "core/windowCommands.h"
#include "files/windowFiles.h"
#include "platform/cp437.h"
#include "screen/keyboard.h"
#include "tests/core/windowsFixture.h"

using namespace meridox;

namespace {

struct WindowsTest : WindowsFixture {
    // Opens a window on a new file through the file prompt.
    void open(const std::string& name) {
        // The reply has to be queued first, because the prompt reads it while openWindow is still
        // running.
        replies({name + "\r"});
        openWindow();
        // Both flags are cleared so that the outcome of one open does not carry over into the
        // next.
        editor.commandFailed = editor.escPressed = false;
    }
};

TEST_F(WindowsTest, OpeningWindowsSplitsThemAsTheRowsAllow) {
    open("eins.txt");
    EXPECT_EQ(windowRows(), (Rows{{2, 25}}));
    // A split halves a window: the 24 rows 2 to 25 become 12 and 12, then the lower 12 become 6
    // and 6, then 3 and 3. The new lower half is current each time, so the fourth split finds only
    // the three rows 23 to 25 there and takes 2 to 13 instead. That makes 8 to 13 current, and the
    // fifth split halves it.
    const std::vector<Rows> expected = {
        {{2, 13}, {14, 25}},
        {{2, 13}, {14, 19}, {20, 25}},
        {{2, 13}, {14, 19}, {20, 22}, {23, 25}},
        // The current window has fewer than six rows: the first one that
        // has them is split.
        {{2, 7}, {8, 13}, {14, 19}, {20, 22}, {23, 25}},
        {{2, 7}, {8, 10}, {11, 13}, {14, 19}, {20, 22}, {23, 25}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        open("datei" + std::to_string(i) + ".txt");
        EXPECT_EQ(windowRows(), expected[i]) << "open number " << i + 2;
        EXPECT_EQ(windows.windowCount, int(i) + 2);
    }
    EXPECT_EQ(indexOfCurrent(), 3);  // the window made by the last split
    forEachWindow([](Window* w) { expectCursorInside(w); });

    // Dropping the earlier screens makes sure that the message comes from the seventh open. It is
    // refused although rows 2 to 7 and 14 to 19 could still be split, so here the number of
    // windows is the limit, not the rows.
    forgetSnapshots();
    openWindow();
    EXPECT_TRUE(shown("Kann momentan kein Fenster "_cp));
    EXPECT_EQ(windows.windowCount, 6);
    EXPECT_EQ(windowRows(), expected.back());
}

TEST_F(WindowsTest, ACancelledOpenGivesTheRowsBack) {
    open("eins.txt");
    open("zwei.txt");
    Window* second = current();
    // Escape at the file prompt must leave no trace of the attempt: the count, the current window
    // and the row ranges are those from before the call.
    replies({"\x1b"});
    openWindow();
    EXPECT_EQ(windows.windowCount, 2);
    EXPECT_EQ(current(), second);
    EXPECT_EQ(windowRows(), (Rows{{2, 13}, {14, 25}}));
}

TEST_F(WindowsTest, ACancelledFirstOpenLeavesAnEmptyTextAndAsksForTheMenu) {
    Window* only = current();
    setText({"alt"});
    // A count of 0 with a window object still present is also the state that closing the only
    // window leaves behind, so current() stays valid without an open window.
    windows.windowCount = 0;
    editor.commandDone = true;
    replies({"\x1b"});
    openWindow();
    EXPECT_EQ(windows.windowCount, 0);
    EXPECT_EQ(current(), only);
    EXPECT_FALSE(editor.commandDone);
    EXPECT_EQ(lineLength(only->topLine), 0);
    EXPECT_EQ(only->fileName, "NONAME");
}

TEST_F(WindowsTest, ClosingGivesTheRowsToTheNeighbour) {
    setText({"a"});
    Window* first = current();
    Window* second = splitBelow(1);
    Window* third = splitBelow(2);
    ASSERT_EQ(windowRows(), (Rows{{2, 13}, {14, 19}, {20, 25}}));

    // The first window's rows go to the window below it.
    windows.currentWindow = first;
    closeWindow(false);
    EXPECT_EQ(windowRows(), (Rows{{2, 19}, {20, 25}}));
    EXPECT_EQ(windows.firstWindow, second);
    // The second window has moved up to row 2, so its first text row must be worked out again: the
    // status line is on row 2 and the text starts on row 3.
    EXPECT_EQ(second->firstTextRow, 3);
    EXPECT_EQ(current(), third);  // the one before the closed one in the ring

    // Any other window's rows go to the window above it.
    closeWindow(false);
    EXPECT_EQ(windowRows(), (Rows{{2, 25}}));
    EXPECT_EQ(current(), second);
    EXPECT_EQ(windows.windowCount, 1);
}

TEST_F(WindowsTest, ASharedTextLivesUntilItsLastWindowCloses) {
    Line* text = setText({"gemeinsam", "zweite"});
    Window* first = current();
    Window* second = splitBelow(1);
    // The window's own text is released before its pointers are turned to the shared one, as
    // nothing would refer to it afterwards. The equal textId then marks the text as shared.
    discardText(second);
    second->textId = first->textId;
    second->topLine = second->currentLine = text;
    block.blockBegin = {text, 1};
    block.blockEnd = {text->next, 3};
    block.blockHidden = false;
    block.markers[4] = {text->next, 2};
    text->next->flags |= LineHasMarker;

    windows.currentWindow = second;
    closeWindow(false);  // the text is still shown in the first
    ASSERT_EQ(windows.windowCount, 1);
    EXPECT_EQ(first->topLine, text);
    EXPECT_TRUE(block.blockBegin.isSet());
    EXPECT_EQ(block.markers[4].line, text->next);

    // The last window on it: the text goes, and with it block and markers.
    const uint64_t before = heapUsed();
    // A further window keeps the first from being the only one, which closeWindow treats
    // differently. The heap was measured before this split, so the new window with its empty text
    // must cost less than closing the first one with its two lines gives back.
    Window* third = splitBelow(1);
    windows.currentWindow = first;
    closeWindow(false);
    EXPECT_EQ(current(), third);
    EXPECT_FALSE(block.blockBegin.isSet());
    EXPECT_FALSE(block.blockEnd.isSet());
    EXPECT_TRUE(block.blockHidden);
    EXPECT_FALSE(block.markers[4].isSet());
    EXPECT_LT(heapUsed(), before);
}

TEST_F(WindowsTest, ClosingTheOnlyWindowKeepsAnEmptyTextAndQueuesTheMenu) {
    setText({"Text"});
    current()->fileName = "brief.txt";
    closeWindow(false);
    EXPECT_EQ(windows.windowCount, 0);
    EXPECT_EQ(current()->fileName, "NONAME");
    EXPECT_EQ(lineLength(current()->topLine), 0);
    EXPECT_FALSE(editor.redrawMayBeInterrupted);
    // The menu key and "F" come next.
    std::string queued;
    while (!ringEmpty()) queued += char(takeKey());
    EXPECT_EQ(queued, keySequence.menuKeys1 + "F");
}

TEST_F(WindowsTest, TheZoomFollowsTheCurrentWindow) {
    numberedText(40);
    Window* first = current();
    Window* second = splitBelow(1);
    windows.currentWindow = first;
    toggleZoom(true);
    EXPECT_EQ(first->topRow, 2);
    EXPECT_EQ(first->bottomRow, 25);
    EXPECT_FALSE(second->visible);

    nextWindow();
    EXPECT_EQ(current(), second);
    EXPECT_TRUE(windows.zoomed);
    // Only the current window holds the full range while zoomed. The switch gives the first window
    // its rows 2 to 13 back before the second takes 2 to 25, so the split can be restored later.
    EXPECT_EQ(std::make_pair(second->topRow, second->bottomRow), std::make_pair(2, 25));
    EXPECT_EQ(std::make_pair(first->topRow, first->bottomRow), std::make_pair(2, 13));
    EXPECT_TRUE(second->visible);
    EXPECT_FALSE(first->visible);

    makeWindowCurrent(1);
    EXPECT_EQ(std::make_pair(first->topRow, first->bottomRow), std::make_pair(2, 25));
    EXPECT_EQ(std::make_pair(second->topRow, second->bottomRow), std::make_pair(14, 25));

    toggleZoom(true);
    EXPECT_FALSE(windows.zoomed);
    EXPECT_EQ(windowRows(), (Rows{{2, 13}, {14, 25}}));
    EXPECT_TRUE(second->visible);
}

TEST_F(WindowsTest, UndoingAZoomKeepsTheCursorInTheWindow) {
    numberedText(60);
    splitBelow(1);
    windows.currentWindow = windows.firstWindow;
    Window* w = current();
    toggleZoom(true);
    cursorTo(w, 30, 1, 20);
    // Undone as the window switches do it, without refitting the others.
    toggleZoom(false);
    ASSERT_EQ(w->bottomRow, 13);
    expectCursorInside(w);
    EXPECT_EQ(w->currentLine, lineAt(w, 30));
    EXPECT_EQ(w->cursorRow, textHeight(w));
}

TEST_F(WindowsTest, TheTabLineKeepsTheCursorInTheWindow) {
    numberedText(40);
    Window* w = current();
    cursorTo(w, 30, 1, textHeight(w));
    w->showTabLine = true;
    updateFirstTextRow(w);
    EXPECT_EQ(w->firstTextRow, 4);
    expectCursorInside(w);
    EXPECT_EQ(w->currentLine, lineAt(w, 30));
}

TEST_F(WindowsTest, TextIdentitiesWrapAndNeverRepeatAnOpenOne) {
    Window* w = current();
    discardText(w);
    // The next identity is the counter plus one: 32765 gives 32766, and the one after that starts
    // again at 0.
    windows.textIdCounter = 32765;
    ASSERT_TRUE(giveNewText(w));
    EXPECT_EQ(w->textId, 32766);
    discardText(w);
    ASSERT_TRUE(giveNewText(w));
    EXPECT_EQ(w->textId, 0);

    // The counter comes round to 1 while the open text holds it.
    w->textId = 1;
    // The next number would be 1, which is taken, so the new window must get 2.
    windows.textIdCounter = 0;
    Window* other = newWindow(14, 12, 1, 1, "NONAME");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->textId, 2);
    discardText(other);
}

TEST_F(WindowsTest, NewWindowsTakeTheDefaults) {
    settings.windowDefaults.wordWrap = true;
    settings.windowDefaults.showPageBreaks = true;
    settings.windowDefaults.showTabLine = true;
    settings.windowDefaults.permanentLeftMargin = 5;
    settings.tabWidth = 100;
    setText({"x"});
    Window* n = splitBelow(1);
    EXPECT_TRUE(n->wordWrap);
    EXPECT_EQ(n->gutterWidth, 1);
    EXPECT_EQ(n->firstTextRow, n->topRow + 2);
    EXPECT_EQ(n->leftMargin, 5);
    EXPECT_EQ(n->fileName, "NONAME");
    // Stop i lies at column 1 + 100 * (i + 1), so index 0 holds 101 and index 8 holds 901. A 0
    // stands for no stop.
    EXPECT_EQ(n->tabStops[0], 101);
    EXPECT_EQ(n->tabStops[8], 901);
    EXPECT_EQ(n->tabStops[9], 0);  // 1001 lies beyond the last column
}

TEST_F(WindowsTest, SplittingASmallWindowIsRefused) {
    setText({"x"});
    splitBelow(1);
    splitBelow(2);  // 20..25
    splitBelow(3);  // 23..25
    forgetSnapshots();
    // The fourth window has three rows. Unlike openWindow, splitWindow does not turn to a larger
    // window, though the first one has twelve rows.
    EXPECT_FALSE(splitWindow(4));
    EXPECT_TRUE(shown("Fenster zu klein"_cp));
    EXPECT_EQ(windowRows(), (Rows{{2, 13}, {14, 19}, {20, 22}, {23, 25}}));
}

TEST_F(WindowsTest, ModifiedSpreadsToTheWindowsOnTheSameText) {
    Line* text = setText({"a"});
    Window* first = current();
    Window* second = splitBelow(1);
    Window* third = splitBelow(2);
    setText(third, {"b"});
    discardText(second);
    second->textId = first->textId;
    second->topLine = second->currentLine = text;
    windows.currentWindow = first;
    first->modified = true;
    // Cleared so that the check below shows that propagateModified itself asks for the redraw.
    editor.screenDirty = false;
    propagateModified();
    EXPECT_TRUE(second->modified);
    EXPECT_FALSE(third->modified);
    EXPECT_TRUE(editor.screenDirty);

    renameText("neu.txt");
    EXPECT_EQ(second->fileName, "neu.txt");
    EXPECT_EQ(third->fileName, "NONAME");
}

}  // namespace

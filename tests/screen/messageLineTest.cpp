/*
 * Checks screen row 1 with its messages and key hints, and the placing of the text cursor in a
 * window. Message text is first kept in messageLineState and reaches the screen only when no key
 * is waiting and no replace macro runs, unless drawing is forced. The hint is built from the key
 * table into the idle line, which restoreIdleLine brings back. For the cursor, placeCursor turns
 * the window's line, column and mode into a screen position and a shape, which the tests read back
 * from the headless screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "config/settings.h"
#include "core/line.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "tests/screen/screenTesting.h"
#include "screen/video.h"

using namespace meridox;

namespace {

using MessageLineTest = ScreenTest;

TEST_F(MessageLineTest, HintLineIsCentredFromTheBindings) {
    buildHintLine();
    // The _cp suffix gives code page 437, where the umlaut is one byte, so the size equals the
    // columns used. 27 columns centred in 80 start at (80 - 27 + 1) / 2 = 27, leaving 26 blanks
    // before and 27 behind.
    const std::string hint(" <F1> = Hilfe   <F10> = Menü"_cp.substr(1));
    ASSERT_EQ(hint.size(), 27u);
    EXPECT_EQ(messageLineState.hintColumn, 27);
    EXPECT_EQ(messageLineState.idleMessageLine, std::string(26, ' ') + hint + std::string(27, ' '));
    EXPECT_EQ(messageLineState.messageLine, messageLineState.idleMessageLine);

    restoreIdleLine();
    EXPECT_EQ(row(1), messageLineState.idleMessageLine);
    EXPECT_EQ(attributeAt(1, 27), video.activeColours[ColourInputLine]);

    clearHint();
    EXPECT_EQ(row(1), std::string(80, ' '));
}

TEST_F(MessageLineTest, HintLineFollowsARewrittenTable) {
    KeyAreaPatch patch;
    // Each entry is a key count, the keys and a command. The two-key binding must show both keys,
    // and the OpenWindow entry must not appear in the hint.
    const uint8_t table[] = {2,
                             0x0F,
                             0x01,
                             commandByte(Command::OpenWindow),
                             2,
                             0x0A,
                             0x08,
                             commandByte(Command::HelpMenu),
                             1,
                             0x1C,
                             commandByte(Command::Menu)};
    patch.replace(table);
    buildHintLine();
    const std::string hint("<CtrlJ><CtrlH> = Hilfe   <Ctrl\\> = Menü"_cp);
    EXPECT_EQ(messageLineState.hintColumn, (80 - int(hint.size()) + 1) / 2);
    EXPECT_EQ(messageLineState.idleMessageLine.substr(size_t(messageLineState.hintColumn - 1), hint.size()), hint);
}

TEST_F(MessageLineTest, TextsAreCutAtTheLineEnd) {
    setMessageLine("Anfang");
    appendMessageLine(std::string(100, '-'));
    EXPECT_EQ(messageLineState.messageLine, "Anfang" + std::string(74, '-'));
    // One past the last column marks the line as full, so the next append adds nothing; the
    // visible cursor stays in column 80.
    EXPECT_EQ(messageLineState.messageColumn, 81);
    appendMessageLine("mehr");
    EXPECT_EQ(messageLineState.messageLine.size(), 80u);
    EXPECT_EQ(headlessCursorColumn(), 80);
    EXPECT_EQ(headlessCursorRow(), 1);
}

TEST_F(MessageLineTest, LineWaitsWhileKeysAreWaitingUnlessAskedNow) {
    // A waiting key holds back the drawing: the text is set, but row 1 stays blank.
    pushKeys("k");
    setMessageLine("Programm");
    EXPECT_EQ(row(1), std::string(80, ' '));
    setMessageLineNow("Sofort");
    EXPECT_EQ(row(1).substr(0, 7), "Sofort ");
    EXPECT_TRUE(editor.redrawMayBeInterrupted);

    // With the key gone, the running replace macro alone must keep the new text off the screen.
    flushKeys();
    editor.replaceMacroRunning = true;
    setMessageLine("Makro");
    EXPECT_EQ(row(1).substr(0, 7), "Sofort ");
}

TEST_F(MessageLineTest, BusyTextAndClearing) {
    showBusy();
    EXPECT_EQ(row(1).substr(0, 31), " Programm ist bei der Arbeit...");
    // Reset here so that the check below shows clearMessageLine itself setting it.
    editor.cursorDirty = false;
    clearMessageLine();
    EXPECT_EQ(messageLineState.messageLine, std::string(80, ' '));
    EXPECT_EQ(messageLineState.messageColumn, 1);
    EXPECT_TRUE(editor.cursorDirty);

    // While a menu is open restoreIdleLine must leave the message line alone; the "i" row would
    // show up if it did not.
    editor.menuOpen = true;
    messageLineState.idleMessageLine = std::string(80, 'i');
    restoreIdleLine();
    EXPECT_EQ(messageLineState.messageLine, std::string(80, ' '));
}

// --- the text cursor ---------------------------------------------------------

// A line of the given cells (1-based, as the line store keeps them).
struct TestLine {
    // Owns the line and frees it at the end of the test; the text must fit into the capacity.
    Line& line;
    explicit TestLine(std::string_view text, int capacity = 20) : line(*exactLine(capacity)) {
        std::copy(text.begin(), text.end(), &line.text[1]);
    }
    static Line* exactLine(int capacity) {
        // The switch belongs to the shared line store, so it is on for this one allocation only.
        lineStore.exactAllocation = true;
        Line* l = createLine(capacity);
        lineStore.exactAllocation = false;
        return l;
    }
    ~TestLine() { freeLine(&line); }
};

TEST_F(MessageLineTest, DisplayColumnSkipsFontCodes) {
    // The literal is split because a hex escape takes in every hex digit after it, and "a" and "b"
    // are hex digits.
    TestLine l(
        "\x02"
        "ab\x02 c");  // Ctrl-B a b Ctrl-B blank c
    struct Case {
        bool showFonts;
        // With fonts shown, the column shrinks by the number of Ctrl-B cells to its left: column 4
        // has one before it and gives 3, column 6 has two and gives 4. Columns behind the text
        // follow the same rule, 25 giving 23.
        int column, expected;
    } cases[] = {
        {false, 4, 4}, {true, 1, 1}, {true, 2, 1}, {true, 3, 2},
        {true, 4, 3},  {true, 5, 3}, {true, 6, 4}, {true, 25, 23},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayColumn(c.showFonts, &l.line, c.column), c.expected) << c.column << " " << c.showFonts;
}

TEST_F(MessageLineTest, CursorGoesToTheWindowsCellWithItsShape) {
    TestLine l(
        "\x02"
        "ab",
        10);
    Window w;
    w.topRow = 2;
    w.firstTextRow = 3;
    w.bottomRow = 25;
    w.currentLine = &l.line;
    w.cursorRow = 4;
    w.cursorColumn = 3;
    w.leftColumn = 1;
    w.insertMode = true;
    windows.currentWindow = &w;
    windows.windowCount = 1;

    editor.cursorDirty = true;
    placeCursor();
    EXPECT_FALSE(editor.cursorDirty);
    // Text begins in screen row 3, so the window's fourth row is screen row 6.
    EXPECT_EQ(headlessCursorRow(), 6);
    EXPECT_EQ(headlessCursorColumn(), 3);
    EXPECT_EQ(headlessCursorShape(), video.cursorShapeInsert);
    EXPECT_TRUE(biosDataArea()[BdaKeyboardFlags] & KbInsertActive);

    w.showFonts = true;
    w.cursorColumn = 1;  // on the hidden Ctrl-B
    w.gutterWidth = 1;
    placeCursor();
    EXPECT_EQ(headlessCursorShape(), video.cursorShapeFontCode);
    // Column 1 moves right by the one gutter column.
    EXPECT_EQ(headlessCursorColumn(), 2);

    w.cursorColumn = 3;
    w.insertMode = false;
    w.leftColumn = 2;
    placeCursor();
    EXPECT_EQ(headlessCursorShape(), video.cursorShapeOverwrite);
    EXPECT_FALSE(biosDataArea()[BdaKeyboardFlags] & KbInsertActive);
    // Cell 3 is display column 2 behind the hidden Ctrl-B; scrolled to left column 2 it is the
    // first one visible, and the gutter moves it to 2.
    EXPECT_EQ(headlessCursorColumn(), 2);

    // With the block cursor the hardware cursor keeps its hidden shape.
    settings.blockCursor = true;
    setCursorShape(HiddenCursorShape);
    placeCursor();
    EXPECT_EQ(headlessCursorShape(), HiddenCursorShape);
    EXPECT_EQ(video.blockCursorRow, 6);

    // The window is a local variable, so the shared list must drop its pointer before the test
    // returns.
    windows.currentWindow = nullptr;
    windows.windowCount = 0;
}

}  // namespace

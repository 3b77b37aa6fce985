/*
 * Carries out one command together with the work before and after it, and keeps going through the
 * menu until a command counts as done. The menu command is first exchanged for the choice made
 * there; then the row from the command table supplies the handler and the flags for the follow-up
 * work. The cursor's place at the start is compared with its place afterwards to update the
 * previous position, the temporary margin and the restore copy. initialiseDispatch must run before
 * the first command, so that the line store knows the positions kept here.
 */
#include "command/dispatch.h"

#include <algorithm>
#include <array>

#include "command/commandTable.h"
#include "command/editorState.h"
#include "command/keyPrefix.h"
#include "command/keyTable.h"
#include "core/lineStore.h"
#include "core/restoreLine.h"
#include "core/window.h"
#include "edit/temporaryMargin.h"
#include "menu/menu.h"
#include "print/pagination.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/scopedValue.h"
#include "screen/windowDisplay.h"

namespace meridox {

namespace {

// Where the cursor stood when the command began; registered with the line
// store, so a command that frees that line (F3, closing) leaves it unset.
TextPosition commandStart;

void restartPaginationOfCurrentText() {
    // Line edits invalidate the page breaks of every window on the text.
    restartPagination();
}

}  // namespace

void initialiseDispatch() {
    commandStart.clear();
    registerPositionReference(&commandStart);
    registerPositionReference(&editor.previousPosition);
}

bool menuStaysOpen(Command command) { return commandHasFlag(command, StaysInMenu); }

// False for Command::Menu as well, which executeCommand treats itself instead of through a
// handler.
bool commandHasHandler(Command command) { return commandRow(command).handler != nullptr; }

void executeCommand(Command command) {
    ScopedValue<int> running(editor.commandsRunning, editor.commandsRunning + 1);
    for (;;) {
        resetKeySequence();
        if (command == Command::Menu) {
            if (!keyWaiting()) putMessageLine();
            // From here on command is the choice made in the menu, so lastCommand and the flags
            // below refer to that choice and not to Menu.
            command = runMenu(editor.commandDone);
        } else {
            editor.commandDone = true;
        }

        // Commands that work without a text can run with no current window; the start is then an
        // empty position.
        Window* startWindow = windows.currentWindow;
        const Line* startLine = startWindow ? startWindow->currentLine : nullptr;
        const int startColumn = startWindow ? startWindow->cursorColumn : 0;
        commandStart = {const_cast<Line*>(startLine), startColumn};
        editor.lastCommand = command;

        const CommandRow& row = commandRow(command);
        if (row.handler) row.handler();
        // The flags are applied after the handler, since they concern the state it leaves behind,
        // such as the scroll step it has just made.
        if (row.flags & AddsScrollStep) editor.pendingScroll += editor.lastScrollStep;
        if (row.flags & RestartsPagination) restartPaginationOfCurrentText();
        if (row.flags & RenewsRestoreLine) editor.lineSaveRequested = true;

        // A command that is not done leads back into the menu on the next turn of the loop; only a
        // finished one closes the menus or restores the idle line.
        if (!editor.commandDone) {
            command = Command::Menu;
        } else if (editor.menuOpen) {
            closeAllMenus();
        } else {
            restoreIdleLine();
        }

        editor.cursorDirty = true;
        editor.escPressed = false;
        editor.commandFailed = false;
        editor.longOperation = false;

        Window* w = windows.currentWindow;
        if (windows.windowCount > 0 && w) {
            // Compared with commandStart.line and not startLine, which may point to a freed line
            // by now. If the line was freed, commandStart is unset: the cursor counts as moved,
            // but previousPosition keeps its old value.
            if (w->currentLine != commandStart.line || w->cursorColumn != startColumn) {
                if (commandStart.isSet()) editor.previousPosition = commandStart;
                if (w->wordWrap) endTemporaryMarginIfLeft(w);
            }
            // A new line needs a new restore copy; a block or marker command asks for one even on
            // the same line. Margin release ends at the same moment.
            if (editor.lineSaveRequested || w->currentLine != commandStart.line) {
                saveLineForRestore();
                editor.lineSaveRequested = false;
                editor.marginRelease = false;
            }
            // While macro keys are still pending, scrolling adds up in pendingScroll and no redraw
            // is requested, so the screen is not redrawn for every key of the macro.
            if (editor.macroKeysPending == 0) {
                if (editor.pendingScroll != 0) {
                    if (editor.replaceMacroRunning) editor.pendingScroll = 0;
                    else scrollWindowOneLine();
                }
                editor.screenDirty = true;
            }
        }
        if (editor.commandDone) return;
    }
}

}  // namespace meridox

#include "command/dispatch.h"

#include <algorithm>
#include <array>

#include "command/commandTable.h"
#include "command/editorState.h"
#include "command/keyTable.h"
#include "core/lineStore.h"
#include "core/typing.h"
#include "core/window.h"
#include "edit/margins.h"
#include "menu/menu.h"
#include "print/pagination.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/windowDisplay.h"

namespace meridox {

namespace {

constexpr std::array<int, 37> MenuStaysOpen = {
    38,  104, 105, 106, 107, 111, 113, 114, 115, 117, 118, 119, 121, 122, 123, 127, 128, 130, 131,
    132, 133, 134, 135, 137, 139, 143, 146, 149, 150, 152, 165, 166, 167, 171, 172, 173, 174};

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

bool menuStaysOpen(int command) {
    return std::find(MenuStaysOpen.begin(), MenuStaysOpen.end(), command) != MenuStaysOpen.end();
}

bool commandHasHandler(int command) {
    return command >= 0 && command < CommandCount && commandHandlers[size_t(command)] != nullptr;
}

void executeCommand(int command) {
    for (;;) {
        resetKeySequence();
        if (command == MenuCommand) {
            if (!keyWaiting()) putMessageLine();
            command = runMenu(editor.commandDone);
        } else {
            editor.commandDone = true;
        }

        Window* startWindow = windows.currentWindow;
        const Line* startLine = startWindow ? startWindow->currentLine : nullptr;
        const int startColumn = startWindow ? startWindow->cursorColumn : 0;
        commandStart = {const_cast<Line*>(startLine), startColumn};
        editor.lastCommand = command;

        if (commandHasHandler(command)) commandHandlers[size_t(command)]();
        if (command == 4 || command == 5) editor.pendingScroll += editor.lastScrollStep;
        if (command >= 22 && command <= 33) restartPaginationOfCurrentText();
        if (command >= 52 && command <= 81) editor.lineSaveRequested = true;

        if (!editor.commandDone) {
            command = MenuCommand;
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
            if (w->currentLine != commandStart.line || w->cursorColumn != startColumn) {
                if (commandStart.isSet()) editor.previousPosition = commandStart;
                if (w->wordWrap) endTemporaryMarginIfLeft(w);
            }
            if (editor.lineSaveRequested || w->currentLine != commandStart.line) {
                saveLineForRestore();
                editor.lineSaveRequested = false;
                editor.marginRelease = false;
            }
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

/*
 * Opens a window on a file by splitting one that is already there, and closes the current window.
 * Splitting and removing run with zoom off, and zoom is switched back afterwards where it still
 * applies. windows.windowCount is kept by hand: it goes up only once a file has loaded, and down
 * when a window closes. With a count of 0 a current window record is still there, and the next
 * open loads into it.
 */
#include "files/windowFiles.h"

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/cursorMovement.h"
#include "core/windows.h"
#include "files/fileCommands.h"
#include "files/fileNamePrompt.h"
#include "files/textFiles.h"
#include "menu/menu.h"
#include "screen/keyboard.h"
#include "screen/printHooks.h"
#include "screen/prompts.h"
#include "screen/video.h"

namespace meridox {

namespace {

void clearScreen() {
    video.lineChars.fill(' ');
    video.lineAttrs.fill(video.activeColours[ColourText]);
    for (int row = 1; row <= video.screenRows; ++row) putComposedLine(row);
}

}  // namespace

void openWindow() {
    if (windows.windowCount >= MaxWindows) {
        showMessage(Msg::CannotOpenWindowNow);
        return;
    }
    const bool wasZoomed = windows.zoomed;
    if (wasZoomed) toggleZoom(false);
    const bool anyOpen = windows.windowCount > 0;
    int splitIndex = 0;
    if (anyOpen) {
        splitIndex = indexOfCurrent();
        Window* cur = windows.currentWindow;
        // Too low to be halved: rows 2 to 6 differ by 4 and send the search to the first window
        // with a difference of 5 or more. When none has it, the current window stays chosen and
        // splitWindow decides.
        if (cur->bottomRow - cur->topRow < 5) {
            for (int i = 1; i <= windows.windowCount; ++i) {
                Window* w = windowAt(i);
                if (w->bottomRow - w->topRow >= 5) {
                    splitIndex = i;
                    break;
                }
            }
        }
        if (!splitWindow(splitIndex)) {
            if (wasZoomed) toggleZoom(false);
            return;
        }
        setCurrentWindow(windowAt(splitIndex)->next);
    }

    // Cleared first, so that loaded tells only of this prompt and this load.
    editor.commandFailed = false;
    editor.escPressed = false;
    // An empty answer opens an empty text called NONAME; only Esc gives up.
    std::string name = promptFileName(Msg::PathNamePrompt, fileState.lastEditName, true);
    if (!editor.escPressed) loadFile(name);
    const bool loaded = !editor.commandFailed && !editor.escPressed;

    if (loaded) {
        ++windows.windowCount;
    } else if (!anyOpen) {
        discardText(windows.currentWindow);
        resetWindow(windows.currentWindow);
        editor.commandDone = false;
    } else {
        // The count was not raised yet, so removing the new window needs no decrement.
        setCurrentWindow(windowAt(splitIndex));
        removeWindow(splitIndex + 1);
    }
    if (wasZoomed) toggleZoom(false);
    editor.screenDirty = true;
}

void closeWindow(bool quitIfLast) {
    Window* current = windows.currentWindow;
    if (!current) return;
    if (windows.windowCount > 1) {
        const bool wasZoomed = windows.zoomed;
        const int open = windows.windowCount;
        if (wasZoomed) toggleZoom(false);
        // The index is taken while the window is still current; moving to prev first keeps
        // currentWindow off the record being removed.
        const int closing = indexOfCurrent();
        setCurrentWindow(current->prev);
        removeWindow(closing);
        --windows.windowCount;
        // Three zoomed windows closed to two are zoomed again; two closed to one are not, unless
        // the setting asks for it.
        if ((wasZoomed && open > 2) || settings.zoomNewWindows) toggleZoom(false);
        keepCursorInWindow(windows.currentWindow);
        return;
    }
    if (quitIfLast) {
        if (printJobRunning()) {
            if (!askYesNo(messageText(Msg::StopPrintingQuestion))) return;
            stopPrintJob();
        }
        editor.quitRequested = true;
        windows.windowCount = 0;
        return;
    }
    if (windows.windowCount == 1) {
        discardText(current);
        resetWindow(current);
    }
    editor.redrawMayBeInterrupted = false;
    if (editor.menuOpen) closeAllMenus();
    clearScreen();
    std::string queued = keySequence.menuKeys1;
    queued += 'F';
    pushKeysFront(queued);
    windows.windowCount = 0;
    editor.screenDirty = true;
}

}  // namespace meridox

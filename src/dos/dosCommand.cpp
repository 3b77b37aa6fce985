#include "dos/dosCommand.h"

#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/windowLayout.h"
#include "core/windows.h"
#include "dos/runDosCommand.h"
#include "menu/menu.h"
#include "platform/host.h"
#include "screen/inputLine.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"
#include "screen/video.h"
#include "screen/windowDisplay.h"

namespace meridox {

DosState dosState;

void resetDosState() { dosState = DosState{}; }

namespace {

constexpr int BoxLeft = 5;
constexpr int BoxWidth = 70;
// A host command line can be long; the field scrolls.
constexpr int MaxCommandLength = 255;

// Everything drawn anew over whatever the program left on the screen.
void redrawEverything() {
    editor.screenDirty = true;
    editor.cursorDirty = true;
    if (windows.windowCount == 0) {
        const std::string blanks(ScreenColumns, ' ');
        for (int row = 1; row <= video.screenRows; ++row) fastWrite(blanks, row, 1, video.activeColours[ColourText]);
    } else {
        ScopedValue uninterrupted(editor.redrawMayBeInterrupted, false);
        redrawScreen();
    }
    putMessageLine();
    redrawOpenMenus();
}

}  // namespace

void dosCommand() {
    std::string command = dosState.lastDosCommand;
    inputBox(messageText(Msg::DosCommandPrompt), BoxLeft, boxRow(3), BoxWidth, command, MaxCommandLength);
    if (editor.escPressed) return;
    dosState.lastDosCommand = command;

    // The screen is set up afresh afterwards from the stored colours and the
    // mode the terminal then has.
    storedColoursInUse() = video.activeColours;
    const bool lines43 = settings.lines43;
    const int rows = video.screenRows;
    restoreVideo();
    const int code = runDosCommand(command);
    initVideo();
    if (settings.lines43 != lines43 || video.screenRows != rows) fitWindowsToScreen();
    redrawEverything();
    if (code != 0) showMessage(Msg::CannotRunDos);
}

}  // namespace meridox

// The editor-wide flags and variables of the command loop. Other
// subsystems read and set them; each subsystem keeps the rest of its own
// state beside its code.
#pragma once

#include <string>
#include <vector>

#include "command/commands.h"
#include "core/textPosition.h"

namespace meridox {

struct EditorState {
    bool quitRequested = false;          // the main loop ends; set by the quit commands
    bool screenDirty = true;             // the windows are redrawn in the next idle pass; set by every edit
    bool cursorDirty = true;             // the cursor is placed again in the next idle pass
    int pendingScroll = 0;               // one-line scrolls still to do; < 0: text moves up
    int lastScrollStep = 0;              // +1, 0, -1 from the last lineUp/lineDown
    bool redrawMayBeInterrupted = true;  // false: the next redraw runs to its end even when a key waits
    int macroKeysPending = 0;            // keys in the ring put there by the program
    TextPosition previousPosition;       // where the cursor stood before the last command moved it (dispatch)
    bool lineSaveRequested = false;      // the restore-line copy is taken anew after the command (dispatch)
    bool marginRelease = false;          // the margins are off for the current line (margin release command)
    bool escPressed = false;             // Esc or the abort key ended a prompt or long work; cleared after each command
    bool commandFailed = false;          // a message box reported a failure; cleared after each command
    // The abort key is honoured now; set by long work, cleared after each command.
    bool longOperation = false;
    bool commandDone = true;           // false: the menu opens again after the command (runMenu)
    int commandsRunning = 0;           // commands under way (the dispatcher counts): 0 at the main loop
    bool replaceMacroRunning = false;  // a macro runs at a replace hit; no one-line scrolls meanwhile
    // The command running now; its help page is F1's topic (dispatch).
    Command lastCommand = Command::CharLeft;
    bool macroRecording = false;         // recording into macro slot 0
    bool menuOpen = false;               // a pull-down menu is on the screen
    bool printing = false;               // the background printer runs
    std::string homeDirectory;           // ends in "/"
    std::string defaultFileMask;         // "*." + default extension, or "*.*"
    bool helpAvailable = false;          // MERIDOX.HLP is open (openHelpFile)
    std::vector<std::string> arguments;  // the command-line file names
    int argumentsLeft = 0;               // command-line names not yet queued (start-up)
    int exitCode = 0;                    // the program's exit code (start-up)
};
extern EditorState editor;

}  // namespace meridox

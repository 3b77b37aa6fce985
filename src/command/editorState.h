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
    bool quitRequested = false;
    bool screenDirty = true;
    bool cursorDirty = true;
    int pendingScroll = 0;           // one-line scrolls still to do; < 0: text moves up
    int lastScrollStep = 0;          // +1, 0, -1 from the last lineUp/lineDown
    bool redrawMayBeInterrupted = true;
    int macroKeysPending = 0;        // keys in the ring put there by the program
    TextPosition previousPosition;
    bool lineSaveRequested = false;
    bool marginRelease = false;
    bool escPressed = false;
    bool commandFailed = false;
    bool longOperation = false;
    bool commandDone = true;
    bool replaceMacroRunning = false;
    Command lastCommand = Command::CharLeft;
    bool macroRecording = false;     // recording into macro slot 0
    bool menuOpen = false;           // a pull-down menu is on the screen
    bool printing = false;           // the background printer runs
    std::string homeDirectory;       // ends in "/"
    std::string defaultFileMask;     // "*." + default extension, or "*.*"
    bool helpAvailable = false;
    std::vector<std::string> arguments;  // the command-line file names
    int argumentsLeft = 0;
    int exitCode = 0;
};
extern EditorState editor;

}  // namespace meridox

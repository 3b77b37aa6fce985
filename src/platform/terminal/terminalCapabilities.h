// The terminal's modes beyond what curses sends itself: the keypad and
// meta-key modes, the cursor shape, bracketed paste and mouse reporting.
// Each is sent only where the terminal's terminfo entry has it, or where
// the terminal is known to take it; anything else stays unsent.
#pragma once

#include <string>

namespace meridox {

// The parts of a terminfo entry the choice depends on.
struct TerminfoEntry {
    std::string name;         // TERM
    std::string keypadOn;     // smkx
    std::string cursorStyle;  // Ss, with %p1%d for the DECSCUSR number
    std::string cursorReset;  // Se
    std::string pasteOn;      // BE
    std::string pasteOff;     // BD
    std::string mouseKey;     // kmous
    bool sgrMouse = false;    // XM (xterm's mouse modes)
    bool metaMode = false;    // smm: the terminal has a meta-key mode
};

struct TerminalModes {
    std::string keypadOn, keypadOff;  // ESC = / ESC >: keypad Enter apart from Ctrl-J
    std::string metaOn, metaOff;      // ESC[?1036h/l: Alt as ESC + key
    std::string cursorStyle;          // a terminfo string taking the style number; "" when none
    std::string cursorReset;          // the terminal's own cursor again
    std::string pasteOn, pasteOff;    // bracketed paste
    std::string mouseOn, mouseOff;    // SGR mouse reports
};

// The entry of the terminal curses has just set up (after newterm).
TerminfoEntry currentTerminfoEntry(const char* name);
// The entry of a terminal by name, read beside the one curses uses; false
// when terminfo has none of that name.
bool terminfoEntryByName(const char* name, TerminfoEntry& entry);

// insideTmux: the program runs in a tmux pane ($TMUX), whatever TERM says.
TerminalModes chooseTerminalModes(const TerminfoEntry& entry, bool insideTmux);

// What to send at start and after a program had the terminal, and what
// undoes it at the end and before a program gets the terminal.
std::string modesOnSequence(const TerminalModes& modes);
std::string modesOffSequence(const TerminalModes& modes);
// A DECSCUSR style (2 block, 4 underline, 6 bar) as the terminal takes
// it; "" where it takes none.
std::string cursorStyleSequence(const TerminalModes& modes, int style);

}  // namespace meridox

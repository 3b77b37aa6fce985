/*
 * Decides which escape sequences beyond curses' own are sent to the terminal. It works in two
 * steps: the terminfo entry is read into plain strings and flags, then the choice is made from
 * those strings and the tmux flag alone, without asking curses again. Reading needs a terminal
 * already set up in curses. An empty string in the result means the mode is not used, so the
 * sequences can simply be joined.
 */
#include "platform/terminal/terminalCapabilities.h"

#include <array>
#include <string_view>

#include <unistd.h>

#include <curses.h>
#include <term.h>

namespace meridox {

namespace {

// Terminals that take DECSCUSR, bracketed paste, the SGR mouse and (the
// xterm-like ones) ESC[?1036h even where their entry does not say so, by
// the TERM names they go by.
constexpr std::array<std::string_view, 13> KnownModernTerminals = {
    "xterm",   "tmux", "rxvt-unicode", "alacritty", "foot",        "kitty",  "wezterm",
    "contour", "vte",  "gnome",        "konsole",   "st-256color", "mintty",
};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Names match by prefix, so xterm-256color counts as xterm; an empty name matches none.
bool knownModern(std::string_view name, bool insideTmux) {
    // tmux passes these on to the terminal around it whatever its TERM.
    if (insideTmux && (startsWith(name, "screen") || startsWith(name, "tmux"))) return true;
    for (std::string_view known : KnownModernTerminals)
        if (startsWith(name, known)) return true;
    return false;
}

std::string stringCapability(const char* name) {
    // tigetstr gives null for an absent capability and -1 for a name that is no string capability;
    // both become "". The copy matters, as terminfoEntryByName frees the terminal it read from.
    const char* s = tigetstr(const_cast<char*>(name));
    return s && s != reinterpret_cast<const char*>(-1) ? std::string(s) : std::string();
}

}  // namespace

TerminfoEntry currentTerminfoEntry(const char* name) {
    TerminfoEntry e;
    e.name = name ? name : "";
    e.keypadOn = stringCapability("smkx");
    e.cursorStyle = stringCapability("Ss");
    e.cursorReset = stringCapability("Se");
    e.pasteOn = stringCapability("BE");
    e.pasteOff = stringCapability("BD");
    e.mouseKey = stringCapability("kmous");
    e.sgrMouse = !stringCapability("XM").empty();
    e.metaMode = !stringCapability("smm").empty();
    return e;
}

bool terminfoEntryByName(const char* name, TerminfoEntry& entry) {
    TERMINAL* const inUse = cur_term;
    int error = 0;
    // With an error pointer given, setupterm returns on failure instead of ending the program.
    if (setupterm(name, STDOUT_FILENO, &error) != OK) {
        set_curterm(inUse);
        return false;
    }
    entry = currentTerminfoEntry(name);
    // set_curterm puts the earlier terminal back and returns the temporary one, which is then
    // freed; entry holds its own copies.
    del_curterm(set_curterm(inUse));
    return true;
}

TerminalModes chooseTerminalModes(const TerminfoEntry& entry, bool insideTmux) {
    TerminalModes m;
    const bool known = knownModern(entry.name, insideTmux);
    // Only the ESC = part of smkx is taken: an entry with ESC[?1h ESC= does not get its cursor-key
    // mode switched on here.
    if (entry.keypadOn.find("\033=") != std::string::npos) {
        m.keypadOn = "\033=";
        m.keypadOff = "\033>";
    }
    if (entry.metaMode || (known && startsWith(entry.name, "xterm"))) {
        m.metaOn = "\033[?1036h";
        m.metaOff = "\033[?1036l";
    }
    if (!entry.cursorStyle.empty()) {
        m.cursorStyle = entry.cursorStyle;
        m.cursorReset = entry.cursorReset.empty() ? "\033[0 q" : entry.cursorReset;
    } else if (known) {
        m.cursorStyle = "\033[%p1%d q";
        m.cursorReset = "\033[0 q";
    }
    // Paste strings count only as a pair, since a mode switched on must also be switched off.
    if (!entry.pasteOn.empty() && !entry.pasteOff.empty()) {
        m.pasteOn = entry.pasteOn;
        m.pasteOff = entry.pasteOff;
    } else if (known) {
        m.pasteOn = "\033[?2004h";
        m.pasteOff = "\033[?2004l";
    }
    if (entry.sgrMouse || entry.mouseKey == "\033[<" || known) {
        m.mouseOn = "\033[?1000h\033[?1002h\033[?1006h";
        m.mouseOff = "\033[?1006l\033[?1002l\033[?1000l";
    }
    return m;
}

std::string modesOnSequence(const TerminalModes& modes) { return modes.keypadOn + modes.metaOn + modes.pasteOn; }

// Mouse reports are in neither sequence; they are switched separately. The cursor is reset here
// but has no counterpart at start, because its shape goes out with the screen updates.
std::string modesOffSequence(const TerminalModes& modes) {
    return modes.pasteOff + modes.metaOff + modes.keypadOff + modes.cursorReset;
}

std::string cursorStyleSequence(const TerminalModes& modes, int style) {
    if (modes.cursorStyle.empty()) return {};
    // Style 4 in ESC[%p1%d q gives ESC[4 q.
    const char* s = tiparm(modes.cursorStyle.c_str(), style);
    return s ? std::string(s) : std::string();
}

}  // namespace meridox

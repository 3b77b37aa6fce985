// What the terminal backend sends beyond curses, chosen from the real
// terminfo entries: under linux and vt100 nothing their entries lack.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminalCapabilities.h"

using namespace meridox;

namespace {

TEST(TerminalCapabilities, ModesComeFromTheEntryOrAKnownTerminal) {
    struct Case {
        const char* term;
        bool insideTmux;
        std::string on, off;    // modesOnSequence / modesOffSequence
        std::string underline;  // cursorStyleSequence(4)
        bool mouse;
    };
    const Case cases[] = {
        {"linux", false, "", "", "", false},
        {"vt100", false, "\033=", "\033>", "", false},
        {"xterm-256color", false, "\033=\033[?1036h\033[?2004h", "\033[?2004l\033[?1036l\033>\033[2 q", "\033[4 q",
         true},
        {"tmux-256color", true, "\033=\033[?2004h", "\033[?2004l\033>\033[2 q", "\033[4 q", true},
        {"screen-256color", false, "\033=", "\033>", "", false},
        // tmux hands these on whatever TERM its panes have.
        {"screen-256color", true, "\033=\033[?2004h", "\033[?2004l\033>\033[0 q", "\033[4 q", true},
    };
    for (const Case& c : cases) {
        TerminfoEntry entry;
        if (!terminfoEntryByName(c.term, entry)) {
            ADD_FAILURE() << "no terminfo entry " << c.term;
            continue;
        }
        const TerminalModes modes = chooseTerminalModes(entry, c.insideTmux);
        const std::string name = std::string(c.term) + (c.insideTmux ? " in tmux" : "");
        EXPECT_EQ(modesOnSequence(modes), c.on) << name;
        EXPECT_EQ(modesOffSequence(modes), c.off) << name;
        EXPECT_EQ(cursorStyleSequence(modes, 4), c.underline) << name;
        EXPECT_EQ(!modes.mouseOn.empty(), c.mouse) << name;
    }
    TerminfoEntry none;
    EXPECT_FALSE(terminfoEntryByName("no-such-terminal-here", none));
}

}  // namespace

// The video memory on the terminal: only changed cells are sent, through
// ncursesw (wide characters; no ACS characters, which draw differently from
// terminal to terminal).
#include "platform/terminal/terminalScreen.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

#include <curses.h>
#include <term.h>

#include "platform/cellStyle.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/terminal/terminalBackend.h"

namespace meridox {

namespace {

SCREEN* cursesScreen = nullptr;
FILE* screenOut = nullptr;
FILE* screenIn = nullptr;

int pair8(int fg, int bg) {
    const int n = bg * 8 + fg;
    return n == 7 ? 0 : n == 0 ? 7 : n;  // pair 0 is white on black
}

void setUpColours() {
    terminal.colourLevel = 0;
    if (std::getenv("NO_COLOR") || !has_colors()) return;
    start_color();
    // With pairs to spare every PC colour gets its own and the terminal's
    // default stays pair 0, so that curses resets to it in few bytes.
    if (COLORS >= 16 && COLOR_PAIRS > 256) {
        use_default_colors();
        for (int bg = 0; bg < 16; ++bg)
            for (int fg = 0; fg < 16; ++fg) init_extended_pair(1 + fg + 16 * bg, ansiColourOf(fg), ansiColourOf(bg));
        terminal.colourLevel = 16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int n = 1; n < 64; ++n) {
            const int fg = n == 7 ? 0 : n % 8, bg = n == 7 ? 0 : n / 8;
            init_pair(short(n), short(ansiColourOf(fg)), short(ansiColourOf(bg)));
        }
        terminal.colourLevel = 8;
    }
}

void cellOf(char32_t shown, uint8_t attr, bool monochrome, cchar_t& out) {
    const CellStyle style = styleOfAttribute(attr, terminal.colourLevel, monochrome);
    wchar_t text[2] = {style.invisible ? L' ' : wchar_t(shown), 0};
    attr_t a = A_NORMAL;
    if (style.blink) a |= A_BLINK;
    if (style.bold) a |= A_BOLD;
    if (style.underline) a |= A_UNDERLINE;
    if (style.reverse) a |= A_REVERSE;
    int pair = 0;
    if (style.foreground >= 0) {
        // Pairs are numbered by PC colours (the ANSI ones are their image).
        const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
        pair = terminal.colourLevel >= 16 ? 1 + fg + 16 * bg : pair8(fg & 7, bg);
    }
    setcchar(&out, text, a, 0, &pair);
}

void putCp437(int row, int column, std::string_view text) {
    for (size_t i = 0; i < text.size() && column + int(i) < COLS; ++i) {
        cchar_t c;
        cellOf(cp437ToUnicode[uint8_t(text[i])], 0x07, false, c);
        mvwadd_wch(stdscr, row, column + int(i), &c);
    }
}

void showNotice() {
    if (terminal.noticeShown) return;
    werase(stdscr);
    const std::string size = std::to_string(terminal.width) + " x " + std::to_string(terminal.height);
    const std::string notice[] = {
        std::string("Terminal zu klein"_cp),
        std::string("mindestens 80 x 24 nötig"_cp),
        std::string("jetzt ") + size,
    };
    const int top = terminal.height / 2 - 1;
    for (int k = 0; k < 3; ++k) {
        const int col = (terminal.width - int(notice[k].size())) / 2;
        if (top + k >= 0 && top + k < terminal.height) putCp437(top + k, col < 0 ? 0 : col, notice[k]);
    }
    curs_set(0);
    terminal.cursorVisibility = 0;
    wnoutrefresh(stdscr);
    doupdate();
    terminal.noticeShown = true;
    terminal.shownValid = false;
}

void sendCursorStyle(CursorStyle style) {
    if (terminal.cursorStyleSent && style == terminal.cursorStyle) return;
    terminal.cursorStyle = style;
    terminal.cursorStyleSent = true;
    int code = 0;
    switch (style) {
    case CursorStyle::Underline: code = 4; break;  // steady underline
    case CursorStyle::Bar: code = 6; break;        // steady bar
    case CursorStyle::Block: code = 2; break;      // steady block
    case CursorStyle::Hidden: return;
    }
    writeToTerminal(cursorStyleSequence(terminal.modes, code));
}

std::string capability(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    return s && s != reinterpret_cast<const char*>(-1) ? std::string(s) : std::string();
}

bool utf8Locale() {
    const char* set = nl_langinfo(CODESET);
    return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

}  // namespace

bool openScreen() {
    std::setlocale(LC_ALL, "");
    if (!utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
    // Close-on-exec like every descriptor the editor holds: a shell or a
    // printer command must not keep the terminal's copies open.
    screenOut = fdopen(fcntl(terminal.ttyFd, F_DUPFD_CLOEXEC, 0), "w");
    screenIn = fdopen(fcntl(terminal.ttyFd, F_DUPFD_CLOEXEC, 0), "r");
    if (!screenOut || !screenIn) return false;
    // A whole repaint leaves in one burst.
    setvbuf(screenOut, nullptr, _IOFBF, 1 << 16);
    const char* term = std::getenv("TERM");
    cursesScreen = newterm(term && *term ? term : "xterm", screenOut, screenIn);
    if (!cursesScreen && term) cursesScreen = newterm("xterm", screenOut, screenIn);
    if (!cursesScreen) return false;
    set_term(cursesScreen);
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    typeahead(-1);  // no peeking at the input between rows: one burst per update
    idlok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    setUpColours();
    terminal.modes = chooseTerminalModes(currentTerminfoEntry(termname()), std::getenv("TMUX") != nullptr);
    terminal.undoSequence = capability("sgr0") + capability("cnorm") + capability("rmcup") + terminal.modes.mouseOff +
                            modesOffSequence(terminal.modes);
    terminal.width = COLS;
    terminal.height = LINES;
    return true;
}

void closeScreen() {
    if (!cursesScreen) return;
    endwin();
    delscreen(cursesScreen);
    cursesScreen = nullptr;
    if (screenOut) fclose(screenOut);
    if (screenIn) fclose(screenIn);
    screenOut = screenIn = nullptr;
}

void rememberRawMode() {
    if (cursesScreen) def_prog_mode();
}

void suspendScreen() {
    if (cursesScreen) endwin();
}

void resumeScreen() {
    if (!cursesScreen) return;
    reset_prog_mode();
    clearok(curscr, TRUE);
    terminal.shownValid = false;
    terminal.noticeShown = false;
    terminal.cursorVisibility = -1;
    terminal.cursorStyleSent = false;
}

void refitScreen() {
    winsize ws{};
    if (ioctl(terminal.ttyFd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
    const bool changed = ws.ws_row != terminal.height || ws.ws_col != terminal.width;
    terminal.height = ws.ws_row;
    terminal.width = ws.ws_col;
    if (cursesScreen) resizeterm(terminal.height, terminal.width);
    terminal.tooSmall = terminal.width < ScreenColumns || terminal.height < 24;
    videoTerminalResized(terminal.height < 24 ? 24 : terminal.height);
    if (changed) videoBios.resized = true;
    if (cursesScreen) clearok(curscr, TRUE);
    terminal.shownValid = false;
    terminal.noticeShown = false;
}

void presentNow() {
    if (!cursesScreen || terminal.handedOver) return;
    terminal.lastPresent = steadyMilliseconds();
    if (terminal.tooSmall) {
        showNotice();
        return;
    }
    terminal.noticeShown = false;
    const int rows = std::min(videoBios.rows, terminal.height);
    const bool monochrome = videoMode() == 7;
    const size_t cells = size_t(MaxScreenRows * ScreenColumns);
    if (terminal.shown.size() != cells) terminal.shown.assign(cells, 0);
    if (!terminal.shownValid || rows != terminal.shownRows || monochrome != terminal.shownMonochrome) {
        werase(stdscr);  // the rows and columns beyond the emulated cursesScreen
        terminal.shownValid = false;
    }
    const uint8_t* mem = videoMemory();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < ScreenColumns; ++c) {
            const size_t at = size_t(r * ScreenColumns + c);
            const char32_t shown = shownCharacter(at);
            const uint64_t v = mem[at * 2] | (uint64_t(mem[at * 2 + 1]) << 8) | (uint64_t(shown) << 16);
            if (terminal.shownValid && terminal.shown[at] == v) continue;
            terminal.shown[at] = v;
            cchar_t cc;
            cellOf(shown, mem[at * 2 + 1], monochrome, cc);
            mvwadd_wch(stdscr, r, c, &cc);
        }
    }
    terminal.shownValid = true;
    terminal.shownRows = rows;
    terminal.shownMonochrome = monochrome;
    const int cr = cursorRow(), cc = cursorColumn();
    const bool visible = !cursorHidden() && cr < rows && cc < ScreenColumns;
    if (visible) wmove(stdscr, cr, cc);
    leaveok(stdscr, visible ? FALSE : TRUE);
    if (int(visible) != terminal.cursorVisibility) {
        curs_set(visible ? 1 : 0);
        terminal.cursorVisibility = visible ? 1 : 0;
    }
    wnoutrefresh(stdscr);
    doupdate();
    if (visible) sendCursorStyle(cursorStyleOf(cursorShape(), videoBios.tallFont, monochrome));
}

}  // namespace meridox

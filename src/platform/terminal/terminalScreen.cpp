// The video memory on the terminal: each update is composed against what
// the terminal shows and leaves in one write; the terminal's description
// comes from terminfo.
#include "platform/terminal/terminalScreen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include <curses.h>
#include <term.h>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/terminal/screenComposer.h"
#include "platform/terminal/terminalBackend.h"
#include "platform/videoBios.h"

namespace meridox {

namespace {

TERMINAL* description = nullptr;  // set up by setupterm, ours to free
ScreenCapabilities caps;
ComposerState composer;
// What each cell of the frame being sent shows.
constexpr size_t ScreenCells = size_t(ScreenColumns) * MaxScreenRows;
std::array<char32_t, ScreenCells> shownCharacters{};

// The frame composed last: the editor asks for an update after every step
// of its idle work, and most of them change nothing on the screen.
struct LastFrame {
    ScreenFrame frame;                             // its sizes, mode and cursor (cells and characters aside)
    std::array<uint8_t, ScreenCells * 2> cells{};  // the video memory's rows it showed
    std::array<CellGlyph, ScreenCells> glyphs{};   // and the adapter's glyphs for them
};
LastFrame lastFrame;

bool sameFrame(const ScreenFrame& a, const ScreenFrame& b) {
    return a.rows == b.rows && a.colourLevel == b.colourLevel && a.monochrome == b.monochrome &&
           a.terminalWidth == b.terminalWidth && a.terminalHeight == b.terminalHeight && a.cursorRow == b.cursorRow &&
           a.cursorColumn == b.cursorColumn && a.cursorVisible == b.cursorVisible;
}

// The terminal shows this frame already, as the composer left it.
bool alreadyShown(const ScreenFrame& frame) {
    const size_t cells = size_t(frame.rows) * ScreenColumns;
    return composer.valid && sameFrame(frame, lastFrame.frame) &&
           std::memcmp(frame.cells, lastFrame.cells.data(), 2 * cells) == 0 &&
           std::memcmp(videoBios.glyphs.data(), lastFrame.glyphs.data(), cells * sizeof(CellGlyph)) == 0;
}

// What each cell of the frame shows; rows whose cells and glyphs are those
// of the last frame composed keep the characters worked out for it.
void workOutCharacters(const ScreenFrame& frame) {
    const bool known = composer.valid && frame.rows == lastFrame.frame.rows;
    for (int r = 0; r < frame.rows; ++r) {
        const size_t first = size_t(r) * ScreenColumns;
        if (known && std::memcmp(frame.cells + 2 * first, &lastFrame.cells[2 * first], 2 * ScreenColumns) == 0 &&
            std::memcmp(&videoBios.glyphs[first], &lastFrame.glyphs[first], ScreenColumns * sizeof(CellGlyph)) == 0)
            continue;
        for (size_t at = first; at < first + ScreenColumns; ++at) shownCharacters[at] = shownCharacter(at);
    }
}

void keepFrame(const ScreenFrame& frame) {
    const size_t cells = size_t(frame.rows) * ScreenColumns;
    lastFrame.frame = frame;
    std::memcpy(lastFrame.cells.data(), frame.cells, 2 * cells);
    std::memcpy(lastFrame.glyphs.data(), videoBios.glyphs.data(), cells * sizeof(CellGlyph));
}

// 16: 16 foreground colours (256-colour terminals); 8: bright ones by bold;
// 0: the monochrome attributes.
int colourLevelOf() {
    if (std::getenv("NO_COLOR") || caps.foreground.empty() || caps.background.empty()) return 0;
    const int colours = tigetnum(const_cast<char*>("colors"));
    const int pairs = tigetnum(const_cast<char*>("pairs"));
    if (colours >= 16 && pairs > 256) return 16;
    if (colours >= 8 && pairs >= 64) return 8;
    return 0;
}

bool setUpDescription(const char* term) {
    int error = 0;
    if (setupterm(const_cast<char*>(term), terminal.ttyFd, &error) != OK) return false;
    description = cur_term;
    caps = readScreenCapabilities();
    if (!caps.cursorAddress.empty()) return true;
    // Without cursor addressing no screen can be drawn.
    del_curterm(description);
    description = nullptr;
    return false;
}

std::string cursorShapeSequence(CursorStyle style) {
    if (terminal.cursorStyleSent && style == terminal.cursorStyle) return {};
    terminal.cursorStyle = style;
    terminal.cursorStyleSent = true;
    int code = 0;
    switch (style) {
    case CursorStyle::Underline: code = 4; break;  // steady underline
    case CursorStyle::Bar: code = 6; break;        // steady bar
    case CursorStyle::Block: code = 2; break;      // steady block
    case CursorStyle::Hidden: return {};
    }
    return cursorStyleSequence(terminal.modes, code);
}

std::string at(int row, int column) { return tiparm(caps.cursorAddress.c_str(), row, column); }

void showNotice() {
    if (terminal.noticeShown) return;
    const std::string size = std::to_string(terminal.width) + " x " + std::to_string(terminal.height);
    const std::string notice[] = {
        std::string("Terminal zu klein"_cp),
        std::string("mindestens 80 x 24 nötig"_cp),
        std::string("jetzt ") + size,
    };
    std::string out = caps.resetAttributes + (caps.clearScreen.empty() ? at(0, 0) : caps.clearScreen);
    const int top = terminal.height / 2 - 1;
    for (int k = 0; k < 3; ++k) {
        const int col = std::max((terminal.width - int(notice[k].size())) / 2, 0);
        if (top + k < 0 || top + k >= terminal.height) continue;
        out += at(top + k, col);
        out += cp437ToUtf8(notice[k].substr(0, size_t(std::max(terminal.width - col, 0))));
    }
    out += caps.cursorInvisible;
    writeToTerminal(out);
    terminal.noticeShown = true;
    forgetShownScreen(composer);
}

}  // namespace

bool openScreen() {
    const char* term = std::getenv("TERM");
    const char* name = term && *term ? term : "xterm";
    if (!setUpDescription(name)) {
        if (!term) return false;
        name = "xterm";
        if (!setUpDescription(name)) return false;
    }
    terminal.colourLevel = colourLevelOf();
    terminal.modes = chooseTerminalModes(currentTerminfoEntry(name), std::getenv("TMUX") != nullptr);
    terminal.undoSequence = caps.resetAttributes + caps.cursorNormal + caps.exitScreen + terminal.modes.mouseOff +
                            modesOffSequence(terminal.modes);
    writeToTerminal(caps.enterScreen);
    forgetShownScreen(composer);
    winsize ws{};
    if (ioctl(terminal.ttyFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        terminal.height = ws.ws_row;
        terminal.width = ws.ws_col;
    } else {
        terminal.height = std::max(tigetnum(const_cast<char*>("lines")), 24);
        terminal.width = std::max(tigetnum(const_cast<char*>("cols")), 80);
    }
    return true;
}

// The terminal as a program or the shell expects it.
void suspendScreen() {
    if (!description) return;
    writeToTerminal(caps.resetAttributes + caps.cursorNormal + caps.exitScreen);
}

void closeScreen() {
    if (!description) return;
    suspendScreen();
    del_curterm(description);
    description = nullptr;
}

void resumeScreen() {
    if (!description) return;
    writeToTerminal(caps.enterScreen);
    forgetShownScreen(composer);
    terminal.noticeShown = false;
    terminal.cursorStyleSent = false;
}

void refitScreen() {
    winsize ws{};
    if (ioctl(terminal.ttyFd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
    const bool changed = ws.ws_row != terminal.height || ws.ws_col != terminal.width;
    terminal.height = ws.ws_row;
    terminal.width = ws.ws_col;
    terminal.tooSmall = terminal.width < ScreenColumns || terminal.height < 24;
    videoTerminalResized(terminal.height < 24 ? 24 : terminal.height);
    if (changed) videoBios.resized = true;
    forgetShownScreen(composer);
    terminal.noticeShown = false;
}

bool presentNow() {
    if (!description || terminal.handedOver) return false;
    terminal.lastPresent = steadyMilliseconds();
    if (terminal.tooSmall) {
        showNotice();
        return false;
    }
    terminal.noticeShown = false;
    ScreenFrame frame;
    frame.cells = videoMemory();
    frame.rows = std::min(videoBios.rows, terminal.height);
    frame.characters = shownCharacters.data();
    frame.monochrome = videoMode() == 7;
    frame.colourLevel = terminal.colourLevel;
    frame.terminalWidth = terminal.width;
    frame.terminalHeight = terminal.height;
    frame.cursorRow = cursorRow();
    frame.cursorColumn = cursorColumn();
    frame.cursorVisible = !cursorHidden() && frame.cursorRow < frame.rows && frame.cursorColumn < ScreenColumns;
    std::string out;
    if (!alreadyShown(frame)) {
        workOutCharacters(frame);
        out = composeScreen(composer, caps, frame);
        keepFrame(frame);
    }
    if (frame.cursorVisible)
        out += cursorShapeSequence(cursorStyleOf(cursorShape(), videoBios.tallFont, frame.monochrome));
    if (out.empty()) return false;
    writeToTerminal(out);
    return true;
}

}  // namespace meridox

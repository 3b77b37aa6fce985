// The terminal output of the video memory: each update is composed into one
// buffer, cell by cell against what the terminal shows, moving the cursor
// and changing attributes only where the next cell needs it, and shifting
// rows and columns with the terminal's own means where that is cheaper.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace meridox {

// The strings the composer may send, from the terminal's description. An
// empty string: the terminal lacks it. Parameterised ones are expanded
// with their arguments as terminfo says.
struct ScreenCapabilities {
    std::string clearScreen;         // clear
    std::string clearToEnd;          // el: to the end of the line
    std::string cursorAddress;       // cup (row, column)
    std::string columnAddress;       // hpa (column)
    std::string rowAddress;          // vpa (row)
    std::string carriageReturn;      // cr
    std::string up1, down1;          // cuu1, cud1
    std::string left1, right1;       // cub1, cuf1
    std::string up, down;            // cuu, cud (count)
    std::string left, right;         // cub, cuf (count)
    std::string repeatChar;          // rep (character, count)
    std::string deleteChar1;         // dch1
    std::string deleteChars;         // dch (count)
    std::string insertChar1;         // ich1
    std::string insertChars;         // ich (count)
    std::string scrollRegion;        // csr (top, bottom)
    std::string scrollForward;       // ind: at the region's bottom, its rows move up
    std::string scrollReverse;       // ri: at the region's top, its rows move down
    std::string scrollForwardCount;  // indn (count)
    std::string scrollReverseCount;  // rin (count)
    std::string saveCursor;          // sc
    std::string restoreCursor;       // rc
    std::string resetAttributes;     // sgr0
    std::string bold, underline, reverse, blink;
    std::string foreground;        // setaf (ANSI colour)
    std::string background;        // setab (ANSI colour)
    std::string defaultColours;    // op
    std::string cursorInvisible;   // civis
    std::string cursorNormal;      // cnorm
    std::string enterScreen;       // smcup: the screen of full-screen programs
    std::string exitScreen;        // rmcup: back to the one found at start
    bool autoMargin = false;       // am: writing the last column wraps
    bool newlineGlitch = false;    // xenl: ... only with the next character
    bool backColourErase = false;  // bce: erasing takes the current background
};

// How a cell's attribute shows: ANSI colours (-1: the terminal's default)
// and the attributes of the terminal (PenBold ...).
struct Pen {
    int8_t foreground = -1;
    int8_t background = -1;
    uint8_t flags = 0;
    bool operator==(const Pen&) const = default;
};
constexpr uint8_t PenBold = 1, PenUnderline = 2, PenReverse = 4, PenBlink = 8;

// A string of the terminal's description with its arguments.
struct Expansion {
    const void* string = nullptr;
    int a = 0, b = 0;
    bool operator==(const Expansion&) const = default;
};
struct ExpansionHash {
    size_t operator()(const Expansion& e) const {
        return std::hash<const void*>()(e.string) ^ (size_t(e.a) * 0x9E3779B97F4A7C15ull) ^ (size_t(e.b) << 20);
    }
};

// What the terminal shows as far as the composer knows, and where its
// cursor and attributes stand. Set by composeScreen only.
struct ComposerState {
    bool valid = false;       // false: the next update clears and repaints
    int rows = 0;             // rows composed last time
    int colourLevel = -1;     // the frame's colour level last time
    bool monochrome = false;  // ... and its adapter
    // One per cell of the 80 columns: the character shown (a code point)
    // | attribute << CellAttributeShift as sent, or UnknownCell.
    std::vector<uint32_t> shown;
    int cursorRow = -1;     // the terminal's cursor; -1 unknown
    int cursorColumn = -1;  // -1 unknown (also after the last column)
    Pen pen;                // the attributes set now
    bool penKnown = false;
    int cursorVisible = -1;  // 0, 1, -1 unknown
    // Strings expanded from the terminal's description (by string and
    // arguments) and attribute changes (by the pens from and to), kept for
    // the next updates: expanding costs more than composing.
    std::unordered_map<Expansion, std::string, ExpansionHash> expanded;
    std::unordered_map<uint64_t, std::string> penChanges;
    // The pen of every attribute for the colour level and adapter below
    // (level -1: not worked out yet), and which attributes show blank.
    int pensLevel = -1;
    bool pensMonochrome = false;
    std::array<Pen, 256> pens{};
    std::array<bool, 256> invisible{};
    // The frame being composed as the composer compares it, kept here to
    // spare an allocation per update.
    std::vector<uint32_t> wanted;
};
constexpr int CellAttributeShift = 21;  // above every code point
constexpr uint32_t UnknownCell = 0x80000000;

// One update: the cells of the emulated screen and the cursor wanted.
struct ScreenFrame {
    const uint8_t* cells = nullptr;  // character, attribute pairs, 80 to a row
    // What each cell shows, one per cell; null: the code page 437
    // character of its byte.
    const char32_t* characters = nullptr;
    int rows = 25;
    int colourLevel = 16;  // 16 (16 foregrounds), 8 (bright by bold), 0 none
    bool monochrome = false;
    int terminalWidth = 80;
    int terminalHeight = 25;
    int cursorRow = 0, cursorColumn = 0;
    bool cursorVisible = true;
};

// The bytes that bring the terminal from what state says it shows to the
// frame; state then describes the frame.
std::string composeScreen(ComposerState& state, const ScreenCapabilities& caps, const ScreenFrame& frame);

// The terminal's contents are no longer known (a program ran, the size
// changed): the next update repaints everything.
void forgetShownScreen(ComposerState& state);

// The strings of the terminal description set up by setupterm.
ScreenCapabilities readScreenCapabilities();

}  // namespace meridox

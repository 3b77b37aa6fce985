/*
 * Emulates the text modes of a PC video BIOS in plain memory; nothing is drawn here. Interrupt
 * calls change the BIOS data area, the cells and the glyphs kept beside them, and the terminal
 * side reads that state when it composes a frame. The row count depends on both the font and the
 * terminal's height, and is mirrored into the data area after each change. resetVideoBios has to
 * run first, as it gives the terminal's height and a valid mode.
 */
#include "platform/host.h"
#include "platform/videoBios.h"

#include <algorithm>

#include "platform/cp437.h"

namespace meridox {

VideoBiosState videoBios;

namespace {

// Offsets into videoBios.dataArea; words lie there low byte first.
constexpr int BdaVideoMode = 0x49;
constexpr int BdaColumns = 0x4A;
constexpr int BdaPageSize = 0x4C;
constexpr int BdaCursorPos = 0x50;    // page 0: column, row
constexpr int BdaCursorShape = 0x60;  // end line, start line
constexpr int BdaActivePage = 0x62;
constexpr int BdaCrtcPort = 0x63;
constexpr int BdaCharHeight = 0x85;
constexpr int BdaSwitches = 0x88;
constexpr int BdaVgaFlags = 0x89;

uint8_t& bda(int offset) { return videoBios.dataArea[size_t(offset)]; }

void setWord(int offset, uint16_t value) {
    bda(offset) = uint8_t(value);
    bda(offset + 1) = uint8_t(value >> 8);
}

uint16_t defaultShape() { return videoMode() == 7 ? 0x0B0C : 0x0607; }

void updateRowData() {
    // With 25 rows of 80 columns this stores 24 and a page size of 4000 bytes. A cursor below the
    // new last row is pulled up onto it.
    bda(BdaRowsMinusOne) = uint8_t(videoBios.rows - 1);
    setWord(BdaPageSize, uint16_t(videoBios.rows * ScreenColumns * 2));
    if (cursorRow() >= videoBios.rows) bda(BdaCursorPos + 1) = uint8_t(videoBios.rows - 1);
}

void blankMemory() {
    // Covers the whole array, not just the rows now shown, so that rows gained later do not bring
    // up text from before the mode was set.
    for (size_t i = 0; i < videoBios.memory.size(); i += 2) {
        videoBios.memory[i] = ' ';
        videoBios.memory[i + 1] = 0x07;
    }
    videoBios.glyphs.fill(CellGlyph{});
}

void setMode(uint8_t al) {
    // Bit 7 asks to keep the memory: 0x83 sets mode 3 without blanking. Modes other than 0 to 3
    // and 7 change nothing.
    const uint8_t mode = al & 0x7F;
    const bool known = mode <= 3 || mode == 7;
    if (!known) return;
    bda(BdaVideoMode) = mode;
    setWord(BdaColumns, ScreenColumns);
    setWord(BdaCrtcPort, mode == 7 ? 0x3B4 : 0x3D4);
    bda(BdaActivePage) = 0;
    videoBios.tallFont = false;
    videoBios.rows = rowsOf25LineMode();
    bda(BdaCharHeight) = mode == 7 ? 14 : 16;
    bda(BdaCursorPos) = 0;
    bda(BdaCursorPos + 1) = 0;
    setWord(BdaCursorShape, defaultShape());
    updateRowData();
    if (!(al & 0x80)) blankMemory();
}

// Text-mode ROM fonts (AL 01h/11h 8x14, 02h/12h 8x8, 04h/14h 8x16); the
// row count follows the font as on a VGA.
void loadFont(uint8_t al) {
    // 0x02 and 0x12 are treated alike; only the low digit picks the font.
    if ((al & 0xF0) != 0x10 && (al & 0xF0) != 0x00) return;
    switch (al & 0x0F) {
    case 0x01:
        bda(BdaCharHeight) = 14;
        videoBios.tallFont = false;
        break;
    case 0x02:
        bda(BdaCharHeight) = 8;
        videoBios.tallFont = true;
        break;
    case 0x04:
        bda(BdaCharHeight) = 16;
        videoBios.tallFont = false;
        break;
    default: return;
    }
    // The height comes from the terminal, not from scan lines: with the 8-line font a 40-line
    // terminal gives 40 rows, within MaxScreenRows.
    videoBios.rows = videoBios.tallFont ? rowsOfTallMode() : rowsOf25LineMode();
    updateRowData();
}

// Scrolls the window by lines (0 = clear); up moves the text up.
void scroll(Registers& r, bool up) {
    // CH/CL is the top left corner and DH/DL the bottom right, both inclusive. The far corner is
    // cut to the screen; a window that is then empty is ignored.
    const int top = r.ch(), left = r.cl();
    const int bottom = std::min(int(r.dh()), videoBios.rows - 1);
    const int right = std::min(int(r.dl()), ScreenColumns - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    int lines = r.al();
    // A count equal to the height moves no row, so the loops below only clear.
    if (lines == 0 || lines > height) lines = height;
    const uint8_t fill = r.bh();
    auto cell = [](int row, int col) { return &videoBios.memory[size_t((row * ScreenColumns + col) * 2)]; };
    auto glyph = [](int row, int col) { return &videoBios.glyphs[size_t(row * ScreenColumns + col)]; };
    const size_t width = size_t(right - left + 1);
    auto moveRow = [&](int from, int to) {
        // Glyphs travel with their cells; left behind, they would no longer match the bytes and
        // the code page character would show instead.
        std::copy_n(cell(from, left), width * 2, cell(to, left));
        std::copy_n(glyph(from, left), width, glyph(to, left));
    };
    // Rows are copied starting at the edge they move towards, so each is read before it is
    // overwritten. With rows 5 to 9 and 2 lines up, 7 to 9 go to 5 to 7, and 8 and 9 are cleared.
    if (up) {
        for (int row = top; row + lines <= bottom; ++row) moveRow(row + lines, row);
    } else {
        for (int row = bottom; row - lines >= top; --row) moveRow(row - lines, row);
    }
    const int clearFrom = up ? bottom - lines + 1 : top;
    for (int row = clearFrom; row < clearFrom + lines; ++row)
        for (int col = left; col <= right; ++col) {
            cell(row, col)[0] = ' ';
            cell(row, col)[1] = fill;
            *glyph(row, col) = CellGlyph{};
        }
}

}  // namespace

// A 24-line terminal gets 24 rows here, so that the last row is not cut off.
int rowsOf25LineMode() { return videoBios.terminalRows >= 25 ? 25 : 24; }

int rowsOfTallMode() { return std::clamp(videoBios.terminalRows, 24, MaxScreenRows); }

// offset counts cells, not bytes. A glyph holds only while its cell still has the byte it was
// stored for; once something else is written into the memory, the code page table decides.
char32_t shownCharacter(size_t offset) {
    const uint8_t byte = videoBios.memory[offset * 2];
    const CellGlyph& g = videoBios.glyphs[offset];
    return g.character != 0 && g.byte == byte ? g.character : cp437ToUnicode[byte];
}

int videoMode() { return bda(BdaVideoMode); }
int cursorRow() { return bda(BdaCursorPos + 1); }
int cursorColumn() { return bda(BdaCursorPos); }
uint16_t cursorShape() { return uint16_t(bda(BdaCursorShape) | (bda(BdaCursorShape + 1) << 8)); }
bool cursorHidden() { return (cursorShape() & 0x2000) != 0; }

// The height must be stored before setMode, which works out the rows from it. Mode 3 or 7 without
// bit 7 also blanks the memory.
void resetVideoBios(int terminalRows, bool colour) {
    videoBios.dataArea.fill(0);
    videoBios.colourAdapter = colour;
    videoBios.terminalRows = terminalRows;
    videoBios.resized = false;
    bda(BdaEgaInfo) = 0x60;
    bda(BdaSwitches) = 0x09;
    bda(BdaVgaFlags) = 0x11;
    setMode(colour ? 3 : 7);
    // As a PC started on a taller screen: the BIOS already shows all rows.
    if (terminalRows > 25) loadFont(0x12);
}

void videoTerminalResized(int terminalRows) {
    // An unchanged height leaves the flag alone; refitScreen sets it itself when only the width
    // has changed.
    if (terminalRows == videoBios.terminalRows) return;
    videoBios.terminalRows = terminalRows;
    videoBios.rows = videoBios.tallFont ? rowsOfTallMode() : rowsOf25LineMode();
    updateRowData();
    videoBios.resized = true;
}

// Reading clears the flag, so each resize is reported once.
bool takeScreenResized() {
    const bool was = videoBios.resized;
    videoBios.resized = false;
    return was;
}

// Writes through this pointer raise no signal; they show when the next frame is compared with the
// last.
uint8_t* videoMemory() { return videoBios.memory.data(); }
uint8_t* biosDataArea() { return videoBios.dataArea.data(); }

// Bit 0 (display enable off) and bit 3 (vertical retrace): the emulated
// adapter is always ready for an access.
uint8_t readStatusPort() { return 0x09; }

// The function number is in AH and results go back into the same registers; an unhandled function
// leaves them as they were.
void videoInterrupt(Registers& r) {
    switch (r.ah()) {
    case 0x00: setMode(r.al()); break;
    case 0x01: setWord(BdaCursorShape, r.cx); break;
    case 0x02:
        // Only page 0 has a cursor; positions for other pages are ignored.
        if (r.bh() == 0) {
            bda(BdaCursorPos) = r.dl();
            bda(BdaCursorPos + 1) = r.dh();
        }
        break;
    case 0x03:
        r.setDl(uint8_t(cursorColumn()));
        r.setDh(uint8_t(cursorRow()));
        r.cx = cursorShape();
        break;
    case 0x06: scroll(r, true); break;
    case 0x07: scroll(r, false); break;
    case 0x08: {
        const int row = cursorRow(), col = cursorColumn();
        // With the cursor outside the screen, AX stays unchanged.
        if (row < videoBios.rows && col < ScreenColumns) {
            const size_t at = size_t((row * ScreenColumns + col) * 2);
            r.setAl(videoBios.memory[at]);
            r.setAh(videoBios.memory[at + 1]);
        }
        break;
    }
    case 0x0F:
        r.setAl(uint8_t(videoMode()));
        r.setAh(ScreenColumns);
        r.setBh(0);
        break;
    case 0x11: loadFont(r.al()); break;
    case 0x12:
        if (r.bl() == 0x10) {  // EGA information
            r.setBh(videoBios.colourAdapter ? 0 : 1);
            r.setBl(3);  // 256 KB
            r.setCh(0);
            r.setCl(0x09);
        } else if (r.bl() == 0x32) {  // CPU access to video memory: supported
            r.setAl(0x12);
        }
        break;
    case 0x1A:
        if (r.al() == 0x00) {
            // AL repeats the function number to tell the caller that the call is supported.
            r.setAl(0x1A);
            r.setBl(videoBios.colourAdapter ? 0x08 : 0x07);
            r.setBh(0);
        }
        break;
    case 0x1C:
        if (r.al() == 0x00) {
            r.setAl(0x1C);
            r.bx = 13;  // 64-byte blocks of the state buffer
        }
        break;
    default: break;
    }
}

// Thickness in scan lines decides: the editor's overwrite shapes are the
// thinnest, insert is taller, the font-code cursor half a cell or more.
CursorStyle cursorStyleOf(uint16_t shape, bool tallFont, bool monochrome) {
    if (shape & 0x2000) return CursorStyle::Hidden;
    const int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
    // A start line below the end line counts as a block, before any thickness is worked out.
    if (start > end) return CursorStyle::Block;
    const int lines = end - start + 1;
    // For 8-line cells, 0x0607 is 2 lines and an underline, 0x0407 is 4 lines and a bar, 0x0007 is
    // 8 lines and a block.
    int thin = 2, medium = 4;  // 8-line cells of the 25-line colour mode
    if (tallFont) {
        thin = 3;
        medium = 5;
    } else if (monochrome || end > 7) {
        // An end line above 7 cannot belong to an 8-line cell, so the limits for taller cells
        // apply in colour too: 0x080D, 6 lines, is a bar.
        thin = 3;
        medium = 7;
    }
    if (lines <= thin) return CursorStyle::Underline;
    if (lines <= medium) return CursorStyle::Bar;
    return CursorStyle::Block;
}

}  // namespace meridox

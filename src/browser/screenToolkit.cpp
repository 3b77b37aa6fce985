/*
 * Draws text and frames by writing character and attribute pairs straight into video memory, and
 * reaches the cursor, adapter and mouse through interrupts. Drawing ends in putCell, which drops
 * cells off the screen and waits for a retrace when snowCheck is set. The shared toolkit record
 * steers this: initToolkit has to fill it first, and refreshToolkitRows renews the row count that
 * bounds clipping and the saving and restoring of the screen.
 */
#include "browser/screenToolkit.h"

#include <algorithm>
#include <array>

#include "platform/host.h"
#include "screen/video.h"

namespace meridox {

ToolkitState toolkit;

void resetToolkitState() { toolkit = ToolkitState{}; }

namespace {

constexpr int MonochromeMode = 7;
// The emulated VGA hides the cursor with bit 13 of the shape.
constexpr uint16_t HiddenShape = 0x2000;
constexpr uint16_t ColourInsertShape = 0x0407, ColourOverwriteShape = 0x0607;
constexpr uint16_t MonoInsertShape = 0x080D, MonoOverwriteShape = 0x0C0D;

struct Frame {
    char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};
constexpr std::array<Frame, 5> Frames = {{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'},
    {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'},
    {'\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xBA'},
    {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3'},
}};

Frame frameOf(int style) {
    if (style >= 0 && style < int(Frames.size())) return Frames[size_t(style)];
    const char c = char(style);
    return {c, c, c, c, c, c};
}

// Two bytes a cell, from 1-based coordinates: column 3 of row 2 lies at (80 + 2) * 2 = 164.
// Nothing is checked here, so the caller must keep to the screen.
uint8_t* cell(int column, int row) {
    return videoMemory() + (size_t(row - 1) * ScreenColumns + size_t(column - 1)) * 2;
}

bool onScreen(int column, int row) {
    return column >= 1 && column <= ScreenColumns && row >= 1 && row <= toolkit.screenRows;
}

void putCell(int column, int row, uint8_t ch, uint8_t attribute) {
    if (!onScreen(column, row)) return;
    if (toolkit.snowCheck) waitForRetrace();
    uint8_t* c = cell(column, row);
    c[0] = ch;
    c[1] = attribute;
}

uint16_t getCell(int column, int row) {
    if (toolkit.snowCheck) waitForRetrace();
    const uint8_t* c = cell(column, row);
    return uint16_t(c[0] | (c[1] << 8));
}

void bios(Registers& r) { videoInterrupt(r); }

// An EGA or better answers one of three questions; a colour adapter that
// answers none is a CGA, which shows snow.
bool egaOrBetter() {
    Registers r;
    r.ax = 0x1C00;
    r.cx = 0x0007;
    bios(r);
    if (r.al() == 0x1C) return true;
    // Cleared so that the last call's registers cannot pass for an answer to the next.
    r = Registers{};
    r.ax = 0x1200;
    r.bx = 0x32;
    bios(r);
    if (r.al() == 0x12) return true;
    r = Registers{};
    r.setAh(0x12);
    r.bx = 0x10;
    // A BIOS without this call leaves CX as it was, so any other value on return is an answer.
    r.cx = 0xFFFF;
    bios(r);
    return r.cx != 0xFFFF;
}

}  // namespace

void refreshToolkitRows() {
    // The BIOS keeps the number of rows less one, 24 for 25 rows; the clamp bounds what the row
    // loops may cover.
    toolkit.screenRows = std::clamp(int(biosDataArea()[BdaRowsMinusOne]) + 1, 1, MaxScreenRows);
}

void initToolkit() {
    Registers r;
    r.setAh(0x0F);
    bios(r);
    const bool monochrome = r.al() == MonochromeMode;
    toolkit.videoSegment = monochrome ? 0xB000 : 0xB800;
    toolkit.snowCheck = !monochrome && !egaOrBetter();
    refreshToolkitRows();
    Registers m;
    mouseInterrupt(m);
    toolkit.mousePresent = m.ax == 0xFFFF;
}

void fastWriteAttr(int column, int row, uint8_t attribute, std::string_view text) {
    // Cells are clipped one by one, so text past the right edge is cut and does not wrap.
    for (size_t i = 0; i < text.size(); ++i) putCell(column + int(i), row, uint8_t(text[i]), attribute);
}

void clearArea(int left, int top, int right, int bottom, int fg, int bg) {
    const uint8_t attribute = makeAttr(fg, bg);
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) putCell(column, row, ' ', attribute);
}

void drawBox(int left, int top, int right, int bottom, int fg, int bg, int style) {
    // A box needs two columns and two rows; with right equal to left the line length would be -1,
    // a huge size_t.
    if (right <= left || bottom <= top) return;
    const Frame f = frameOf(style);
    const uint8_t attribute = makeAttr(fg, bg);
    const std::string line(size_t(right - left - 1), f.horizontal);
    fastWriteAttr(left, top, attribute, f.topLeft + line + f.topRight);
    fastWriteAttr(left, bottom, attribute, f.bottomLeft + line + f.bottomRight);
    for (int row = top + 1; row < bottom; ++row) {
        putCell(left, row, uint8_t(f.vertical), attribute);
        putCell(right, row, uint8_t(f.vertical), attribute);
    }
}

void drawBoxCleared(int left, int top, int right, int bottom, int fg, int bg, int style) {
    drawBox(left, top, right, bottom, fg, bg, style);
    clearArea(left + 1, top + 1, right - 1, bottom - 1, fg, bg);
}

void drawHorizontalLine(int fromColumn, int toColumn, int row, int fg, int bg, int style) {
    char c = '\xCD';
    if (style == 0) c = ' ';
    else if (style == 1 || style == 3 || style == 6 || style == 8) c = '\xC4';
    else if (style == 5 || style >= 10) c = char(style);
    for (int column = fromColumn; column <= toColumn; ++column) putCell(column, row, uint8_t(c), makeAttr(fg, bg));
}

void writeCentred(int left, int right, int row, int fg, int bg, std::string_view text) {
    text = text.substr(0, std::min<size_t>(text.size(), ScreenColumns));
    const int room = right - left + 1;
    // Five characters in columns 1 to 20 start at 1 + 15 / 2 = 8, the odd blank going to the
    // right.
    const int start = int(text.size()) <= room ? left + (room - int(text.size())) / 2 : left;
    fastWriteAttr(start, row, makeAttr(fg, bg), text);
}

std::string repeatChar(int count, char character) {
    if (count > ScreenColumns) count = 1;
    // A negative count gives an empty string; unclamped, it would turn into a huge length.
    return std::string(size_t(std::max(count, 0)), character);
}

SavedScreen saveScreen() {
    SavedScreen saved;
    saved.reserve(size_t(toolkit.screenRows) * ScreenColumns);
    for (int row = 1; row <= toolkit.screenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column) saved.push_back(getCell(column, row));
    return saved;
}

void restoreScreen(const SavedScreen& saved) {
    size_t i = 0;
    // If the screen has grown since the save, the rows beyond it stay as they are; if it has
    // shrunk, the surplus is left out.
    for (int row = 1; row <= toolkit.screenRows; ++row)
        for (int column = 1; column <= ScreenColumns && i < saved.size(); ++column, ++i)
            putCell(column, row, uint8_t(saved[i]), uint8_t(saved[i] >> 8));
}

SavedCursor saveCursor() {
    Registers r;
    r.setAh(0x03);
    bios(r);
    return {r.dx, r.cx};
}

void restoreCursor(const SavedCursor& saved) {
    Registers r;
    r.setAh(0x02);
    r.dx = saved.position;
    bios(r);
    r = Registers{};
    r.setAh(0x01);
    r.cx = saved.shape;
    bios(r);
}

void toolkitHideCursor() {
    Registers r;
    r.setAh(0x01);
    r.cx = HiddenShape;
    bios(r);
}

void toolkitShowCursor(int column, int row, bool insert) {
    Registers r;
    r.setAh(0x02);
    // The BIOS counts from 0; clamping first keeps the cast to 8 bits from wrapping.
    r.setDh(uint8_t(std::clamp(row, 1, toolkit.screenRows) - 1));
    r.setDl(uint8_t(std::clamp(column, 1, ScreenColumns) - 1));
    bios(r);
    r = Registers{};
    r.setAh(0x01);
    const bool mono = toolkit.videoSegment == 0xB000;
    r.cx = insert ? (mono ? MonoInsertShape : ColourInsertShape) : (mono ? MonoOverwriteShape : ColourOverwriteShape);
    bios(r);
}

}  // namespace meridox

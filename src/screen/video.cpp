/*
 * Runs the text screen: it sets the video mode and line count through BIOS calls, writes cells
 * straight into video memory and moves the hardware and block cursors. The state lives in the
 * global video, which initVideo fills; later calls take row count, colours and cursor position
 * from it. Rows and columns count from 1, and the output primitives clip to the screen. Character
 * writes go through storeCell, which waits for a retrace where needed and drops the cell's own
 * glyph, so glyphs are set after the bytes. A change of activeColours must be followed by
 * buildDerivedAttributes.
 */
#include "screen/video.h"

#include <algorithm>
#include <cstdlib>

#include "command/editorState.h"
#include "core/window.h"
#include "platform/host.h"
#include "platform/videoBios.h"

namespace meridox {

VideoState video;

VideoHooks videoHooks;

namespace {

// The hook may be unset, in which case the change goes unreported.
void windowAreaChanged() {
    if (videoHooks.windowAreaChanged) videoHooks.windowAreaChanged();
}

constexpr uint8_t BlankCell = ' ';
constexpr uint8_t NormalAttribute = 0x07;

// A real CGA shows a retrace every few microseconds; a status port that
// never reports one must not hang the editor, so the wait gives up after
// this many reads.
constexpr int RetraceReadLimit = 1 << 16;

struct CursorShapes {
    uint16_t overwrite, insert, fontCode;
};
constexpr CursorShapes ColourShapes = {0x0607, 0x0507, 0x0307};
constexpr CursorShapes MonoShapes = {0x0B0C, 0x090C, 0x050C};
constexpr CursorShapes SmallFontShapes = {0x0507, 0x0307, 0x0107};

void useShapes(const CursorShapes& s) {
    video.cursorShapeOverwrite = s.overwrite;
    video.cursorShapeInsert = s.insert;
    video.cursorShapeFontCode = s.fontCode;
}

// Returns a reference, so callers can set and clear single bits of the BIOS data in place.
uint8_t& bda(int offset) { return biosDataArea()[offset]; }

// The row count the BIOS reports, kept inside the video memory's room.
int rowsFromBios() { return std::clamp(int(bda(BdaRowsMinusOne)) + 1, 24, MaxScreenRows); }

void callVideo(Registers& r) { videoInterrupt(r); }

}  // namespace

// One access to the video memory inside a retrace, as a CGA needs it.
void waitForRetrace() {
    uint8_t (*port)() = video.statusPort ? video.statusPort : readStatusPort;
    int reads = 0;
    while (reads < RetraceReadLimit) {
        const uint8_t status = port();
        ++reads;
        if (status & 0x08) return;    // vertical retrace: free to go
        if (status & 0x01) continue;  // a horizontal retrace already running is too short
        // Bit 0 was clear just now, so seeing it set means a horizontal retrace is only beginning
        // and its full length is available. Both loops count against the same limit.
        while (reads < RetraceReadLimit) {
            ++reads;
            if (port() & 0x01) return;
        }
    }
}

namespace {

uint8_t* cellPointer(int row, int column) {
    // A cell is two bytes, character then attribute; row 2, column 3 lies ScreenColumns + 2 cells
    // from the start. Nothing is checked here, so callers test row and column first.
    return videoMemory() + (size_t(row - 1) * ScreenColumns + size_t(column - 1)) * 2;
}

bool rowOnScreen(int row) { return row >= 1 && row <= video.screenRows; }

// There is one glyph per cell, found by half the byte offset; the pointer must therefore point at
// a character byte inside the video memory.
CellGlyph& glyphOf(const uint8_t* cell) { return videoBios.glyphs[size_t(cell - videoMemory()) / 2]; }

// Every write shows the code page 437 glyph of its byte; a text row puts
// its own characters back afterwards.
void storeCell(uint8_t* cell, uint8_t ch, uint8_t attribute) {
    if (video.snowCheck) waitForRetrace();
    cell[0] = ch;
    cell[1] = attribute;
    glyphOf(cell) = CellGlyph{};
}

// Writes columns 1..screenColumns of a row from two 0-based arrays.
void putRow(int row, const uint8_t* chars, const uint8_t* attrs) {
    // Both arrays must hold ScreenColumns entries; a row off the screen is dropped whole.
    if (!rowOnScreen(row)) return;
    uint8_t* cell = cellPointer(row, 1);
    for (int i = 0; i < ScreenColumns; ++i, cell += 2) storeCell(cell, chars[i], attrs[i]);
}

// The block cursor's cell off screen and nothing saved under it; the
// screen is drawn anew.
void resetBlockCursor() {
    video.attrUnderBlockCursor = 0;
    // One row below the screen, where changeAttribute does nothing, so unpainting the old cursor
    // cannot colour a cell before gotoCell gives it a real place.
    video.blockCursorRow = video.screenRows + 1;
    video.blockCursorColumn = 1;
    editor.screenDirty = true;
    editor.cursorDirty = true;
}

}  // namespace

void resetVideoState() { video = VideoState{}; }

// Asks the BIOS in turn for functions that only certain adapters answer. Returns true for a VGA or
// EGA, whose fonts can be switched; vgaPresent, which selectLines25 needs to choose its font, is
// set on the way.
bool detectEgaVga() {
    Registers r;
    r.ax = 0x1C00;
    r.cx = 7;
    callVideo(r);
    if (r.al() == 0x1C) {
        video.vgaPresent = true;
        return true;
    }
    video.vgaPresent = false;
    r = Registers{};
    r.ax = 0x1200;
    r.bx = 0x32;
    callVideo(r);
    if (r.al() == 0x12) {
        // No retrace wait needed, but no font switching either.
        settings.noSnowCheck = true;
        return false;
    }
    r = Registers{};
    r.ax = 0x1200;
    r.bx = 0x10;
    // CX is preset to a value that stays unchanged when no EGA BIOS answers the call.
    r.cx = 0xFFFF;
    callVideo(r);
    return r.cx != 0xFFFF;
}

void selectLines43() {
    // Loads the 8x8 font and only then reads the row count, because the font decides it: 350 scan
    // lines give 43 rows, 400 give 50.
    Registers r;
    r.ax = 0x1112;
    callVideo(r);
    video.screenRows = rowsFromBios();
    // The window area runs from firstWindowRow to the last row: 43 rows with the first window on
    // row 2 leave 42.
    video.windowAreaRows = video.screenRows - video.firstWindowRow + 1;
    bda(BdaEgaInfo) |= 0x01;
    useShapes(SmallFontShapes);
    video.tallMode = true;
    setTextWindowFull();
}

void selectLines25() {
    Registers r;
    // A VGA gets its 8x16 font, an EGA the 8x14 one; both give 25 rows.
    r.ax = video.vgaPresent ? 0x1114 : 0x1111;
    callVideo(r);
    // The reported count may be higher than 25, but this mode uses no more than that.
    video.screenRows = std::min(rowsFromBios(), 25);
    video.windowAreaRows = video.screenRows - video.firstWindowRow + 1;
    bda(BdaEgaInfo) &= uint8_t(~0x01);
    useShapes(video.colourAdapter ? ColourShapes : MonoShapes);
    video.tallMode = false;
    setTextWindowFull();
}

// Modes 0 and 2 are the text modes without colour. The result refers to the settings themselves,
// while video.activeColours is a copy, so a change made through it shows only after the copy and
// the derived attributes are renewed.
ColourTable& storedColoursInUse() {
    const bool blackAndWhite = !video.colourAdapter || video.startVideoMode == 0 || video.startVideoMode == 2;
    return blackAndWhite ? settings.monoColours : settings.colourColours;
}

namespace {

const ColourTable& coloursForAdapter() { return storedColoursInUse(); }

}  // namespace

// Start-up order matters: the start mode, the EGA byte and the row count are read before the mode
// set and font loads can change them, since restoreVideo needs them. Colours and cursor come last,
// once adapter and row count are settled.
void initVideo() {
    video.screenColumns = ScreenColumns;
    video.messageRow = 1;
    video.firstWindowRow = 2;

    Registers r;
    r.ax = 0x0F00;
    callVideo(r);
    video.startVideoMode = r.al();
    video.savedEgaInfo = bda(BdaEgaInfo);
    video.colourAdapter = video.startVideoMode != 7;

    video.egaPresent = detectEgaVga();
    video.startedTall = false;
    if (video.egaPresent) {
        video.startRowsMinusOne = bda(BdaRowsMinusOne);
        // Any screen taller than 25 rows is kept: the emulated BIOS reports
        // the terminal's own height there.
        video.startedTall = video.startRowsMinusOne > 24;
        if (video.startedTall) settings.lines43 = true;
    }

    // Modes 0 and 1 have 40 columns; their 80-column counterparts 2 and 3 replace them.
    uint8_t mode = video.startVideoMode;
    if (mode == 0) mode = 2;
    else if (mode == 1) mode = 3;
    r = Registers{};
    r.setAl(mode);
    callVideo(r);

    // Gives adapters without an EGA their final size; with one, the line selection below sets it
    // again.
    video.screenRows = std::min(rowsFromBios(), 25);
    video.windowAreaRows = video.screenRows - video.firstWindowRow + 1;
    video.tallMode = false;
    setTextWindowFull();

    if (video.egaPresent) {
        settings.noSnowCheck = true;
        if (settings.lines43) selectLines43();
        else selectLines25();
    } else {
        settings.lines43 = false;
    }

    if (video.colourAdapter) {
        video.videoSegment = 0xB800;
        // In tall mode selectLines43 has already chosen the shapes for the small font, which must
        // stay.
        if (!video.tallMode) useShapes(ColourShapes);
    } else {
        video.videoSegment = 0xB000;
        if (!video.tallMode) useShapes(MonoShapes);
    }
    video.activeColours = coloursForAdapter();
    buildDerivedAttributes();
    video.snowCheck = video.colourAdapter && !settings.noSnowCheck;
    hideCursor();
    resetBlockCursor();
}

// Setting the mode loads its default font, so the line count is selected after it. The selection
// alters the EGA byte, so the saved value goes back after that, and the cursor shape it chose is
// set last.
void restoreVideo() {
    Registers r;
    r.setAl(video.startVideoMode);
    callVideo(r);
    if (video.egaPresent) {
        if (video.startRowsMinusOne > 24) selectLines43();
        else selectLines25();
    }
    bda(BdaEgaInfo) = video.savedEgaInfo;
    setCursorShape(video.cursorShapeOverwrite);
}

// Brings the screen in line with changed settings without a new mode set. The font is switched
// only when lines43 and the current mode differ, and a screen that started tall stays tall
// whatever the settings say.
void applyDisplaySettings() {
    const int rowsBefore = video.screenRows;
    if (video.egaPresent) {
        settings.noSnowCheck = true;
        if (video.startedTall) settings.lines43 = true;
        if (settings.lines43 != video.tallMode) {
            if (settings.lines43) selectLines43();
            else selectLines25();
        }
    } else {
        // Without an EGA the 43-line command refuses; a file cannot do more.
        settings.lines43 = false;
    }
    video.activeColours = coloursForAdapter();
    buildDerivedAttributes();
    video.snowCheck = video.colourAdapter && !settings.noSnowCheck;
    hideCursor();
    // A new row count makes the whole picture stale; the hook is called only when there are
    // windows to fit.
    if (video.screenRows != rowsBefore) {
        editor.screenDirty = true;
        editor.cursorDirty = true;
        if (windows.windowCount > 0) windowAreaChanged();
    }
}

// In 25-line mode a taller screen still counts as 25 rows, while a shorter one shrinks the area.
// Sizes and text window are updated before the hook runs, so it sees the new values.
void handleScreenResize() {
    const int rows = rowsFromBios();
    video.screenRows = video.tallMode ? rows : std::min(rows, 25);
    video.windowAreaRows = video.screenRows - video.firstWindowRow + 1;
    setTextWindowFull();
    editor.screenDirty = true;
    editor.cursorDirty = true;
    windowAreaChanged();
}

void buildFontAttributeTable() {
    for (int s = 0; s < 256; ++s) {
        // No font bit, or bit 0 set whatever else is, gives the plain text colour.
        if (s == 0 || (s & 1)) {
            video.fontAttributeTable[size_t(s)] = video.activeColours[ColourText];
            continue;
        }
        // The lowest set bit picks the colour: s = 0Ch has bits 2 and 3, so b becomes 2 and entry
        // 10 is used. The search ends because s is not 0 here.
        int b = 1;
        while (!(s & (1 << b))) ++b;
        video.fontAttributeTable[size_t(s)] = video.activeColours[size_t(8 + b)];
    }
}

void buildDerivedAttributes() {
    buildFontAttributeTable();
    const ColourTable& c = video.activeColours;
    video.controlCharAttr = c[ColourBlock];
    // Indexed by attribute set: BoxNormal takes the first entry, BoxAlert the second.
    video.boxTextAttrs = {c[ColourMenuText], c[ColourBlockCursor]};
    video.boxFrameAttrs = {c[ColourMenuFrame], c[ColourBlockCursor]};
}

// --- output primitives ---------------------------------------------------

void fastWrite(std::string_view text, int row, int column, uint8_t attribute) {
    if (!rowOnScreen(row)) return;
    for (size_t i = 0; i < text.size(); ++i) {
        // Text starting left of the screen loses only its hidden part: at column -1, "abc" shows
        // just its c in column 1.
        const long c = long(column) + long(i);
        if (c < 1) continue;
        if (c > ScreenColumns) break;
        storeCell(cellPointer(row, int(c)), uint8_t(text[i]), attribute);
    }
}

void writeCellShowing(uint8_t cell, char32_t c, int row, int column, uint8_t attribute) {
    if (!rowOnScreen(row) || column < 1 || column > ScreenColumns) return;
    uint8_t* at = cellPointer(row, column);
    // The byte goes first, since storeCell clears the glyph set on the next line.
    storeCell(at, cell, attribute);
    glyphOf(at) = CellGlyph{c, cell};
}

// Recolours cells and leaves their characters and glyphs alone. The run is clipped on both sides:
// 5 cells from column -1 end at column 3, so columns 1 to 3 change.
void changeAttribute(int count, int row, int column, uint8_t attribute) {
    if (!rowOnScreen(row) || count <= 0) return;
    const long first = std::max(long(column), 1L);
    const long last = std::min(long(column) + long(count) - 1, long(ScreenColumns));
    for (long c = first; c <= last; ++c) {
        if (video.snowCheck) waitForRetrace();
        cellPointer(row, int(c))[1] = attribute;
    }
}

namespace {

// The 0-based offset of a cell in the current screen, or -1 outside it.
long screenOffset(int row, int column, long index) {
    // Only the starting column is checked; the index may run on into the following rows, so one
    // count can cover several.
    if (column < 1 || column > ScreenColumns) return -1;
    const long offset = (long(row) - 1) * ScreenColumns + (long(column) - 1) + index;
    if (offset < 0 || offset >= long(video.screenRows) * ScreenColumns) return -1;
    return offset;
}

}  // namespace

void readCells(int row, int column, uint16_t* destination, int count, char32_t* glyphs) {
    for (long i = 0; i < count; ++i) {
        const long offset = screenOffset(row, column, i);
        if (glyphs) glyphs[i] = 0;
        if (offset < 0) {
            // Cells off the screen read as blanks, so the destination is filled whole; writeCells
            // skips the same cells when they are put back.
            destination[i] = uint16_t(BlankCell | (NormalAttribute << 8));
            continue;
        }
        if (video.snowCheck) waitForRetrace();
        const uint8_t* cell = videoMemory() + offset * 2;
        const uint16_t word = uint16_t(cell[0] | (cell[1] << 8));
        destination[i] = word;
        // A glyph counts only while its recorded byte matches the cell; otherwise it belongs to a
        // character no longer there.
        if (glyphs && glyphOf(cell).byte == cell[0]) glyphs[i] = glyphOf(cell).character;
    }
}

void writeCells(const uint16_t* source, int row, int column, int count, const char32_t* glyphs) {
    for (long i = 0; i < count; ++i) {
        const long offset = screenOffset(row, column, i);
        if (offset < 0) continue;
        const uint16_t word = source[i];
        uint8_t* cell = videoMemory() + offset * 2;
        storeCell(cell, uint8_t(word), uint8_t(word >> 8));
        // Restores the glyph after storeCell has cleared it; without glyphs the cells show their
        // code page 437 characters.
        if (glyphs && glyphs[i] != 0) glyphOf(cell) = CellGlyph{glyphs[i], uint8_t(word)};
    }
}

// Character in the low byte, attribute in the high byte; off the screen the result is 0, not the
// blank that readCells gives.
uint16_t cellAt(int row, int column) {
    if (!rowOnScreen(row) || column < 1 || column > ScreenColumns) return 0;
    const uint8_t* cell = cellPointer(row, column);
    return uint16_t(cell[0] | (cell[1] << 8));
}

void scrollArea(int lines, int top, int left, int bottom, int right, uint8_t attribute) {
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, video.screenRows);
    right = std::min(right, ScreenColumns);
    if (lines == 0 || top > bottom || left > right) return;
    Registers r;
    // Positive lines scroll up, negative ones down. The count is held to the height, so 30 lines
    // on rows 5 to 14 become 10 and blank the area; corners are passed counting from 0.
    r.setAh(lines > 0 ? 0x06 : 0x07);
    r.setAl(uint8_t(std::min(std::abs(lines), bottom - top + 1)));
    r.setBh(attribute);
    r.setCh(uint8_t(top - 1));
    r.setCl(uint8_t(left - 1));
    r.setDh(uint8_t(bottom - 1));
    r.setDl(uint8_t(right - 1));
    callVideo(r);
}

// Bytes below 20h go out as they stand, which the arrow marks of the status line need; putTextLine
// would turn them into letters.
void putComposedLine(int row) { putRow(row, video.lineChars.data(), video.lineAttrs.data()); }

// Works on copies, so the composed row in video keeps its codes. A control code shows as its
// letter in a colour of its own: 01h becomes A.
void putTextLine(int row) {
    std::array<uint8_t, ScreenColumns> chars;
    std::array<uint8_t, ScreenColumns> attrs;
    for (int i = 0; i < ScreenColumns; ++i) {
        const uint8_t ch = video.lineChars[size_t(i)];
        if (ch < 0x20) {
            chars[size_t(i)] = uint8_t(ch + 0x40);
            attrs[size_t(i)] = video.controlCharAttr;
        } else {
            chars[size_t(i)] = ch;
            attrs[size_t(i)] = video.lineAttrs[size_t(i)];
        }
    }
    if (settings.blockCursor && row == video.blockCursorRow && video.blockCursorColumn >= 1 &&
        video.blockCursorColumn <= ScreenColumns) {
        // Saves the attribute the cell has without the cursor, control colour included, for
        // unpaintBlockCursor to put back. Redrawing the cursor's row thus keeps the cursor
        // visible.
        const size_t i = size_t(video.blockCursorColumn - 1);
        video.attrUnderBlockCursor = attrs[i];
        attrs[i] = video.activeColours[ColourBlockCursor];
    }
    putRow(row, chars.data(), attrs.data());
    // Must come before cellPointer, which does not check the row.
    if (!rowOnScreen(row)) return;
    const uint8_t* cell = cellPointer(row, 1);
    for (int i = 0; i < ScreenColumns; ++i, cell += 2)
        if (const char32_t c = video.lineGlyphs[size_t(i)]; c != 0 && chars[size_t(i)] >= 0x80)
            glyphOf(cell) = CellGlyph{c, chars[size_t(i)]};
}

// --- cursor ----------------------------------------------------------------

void setCursorShape(uint16_t shape) {
    Registers r;
    r.ax = 0x0100;
    r.cx = shape;
    callVideo(r);
}

void hideCursor() {
    // With the block cursor off, the hardware cursor is the visible one and stays.
    if (settings.blockCursor) setCursorShape(HiddenCursorShape);
}

// Does not save the attribute it covers; attrUnderBlockCursor must already belong to this cell, as
// it does after putTextLine has drawn the row.
void paintBlockCursor() {
    changeAttribute(1, video.blockCursorRow, video.blockCursorColumn, video.activeColours[ColourBlockCursor]);
}

void unpaintBlockCursor() {
    changeAttribute(1, video.blockCursorRow, video.blockCursorColumn, video.attrUnderBlockCursor);
}

// Clamps to the screen and passes positions counting from 0. The recorded block cursor place is
// untouched.
void moveHardwareCursor(int column, int row) {
    Registers r;
    r.ax = 0x0200;
    r.setDh(uint8_t(std::clamp(row, 1, video.screenRows) - 1));
    r.setDl(uint8_t(std::clamp(column, 1, ScreenColumns) - 1));
    callVideo(r);
}

void gotoCell(int column, int row) {
    column = std::clamp(column, 1, ScreenColumns);
    row = std::clamp(row, 1, video.screenRows);
    // The old cell is restored while its position is still recorded; the new one is not painted
    // here.
    if (settings.blockCursor && (column != video.blockCursorColumn || row != video.blockCursorRow))
        unpaintBlockCursor();
    moveHardwareCursor(column, row);
    video.blockCursorColumn = column;
    video.blockCursorRow = row;
}

// --- console window ----------------------------------------------------------

void setTextWindow(int left, int top, int right, int bottom) {
    // The corners are stored unclipped; clearTextWindow and the cursor move do their own clipping.
    video.windowLeft = left;
    video.windowTop = top;
    video.windowRight = right;
    video.windowBottom = bottom;
}

// Takes the current row count, so it has to be called again whenever screenRows changes.
void setTextWindowFull() { setTextWindow(1, 1, ScreenColumns, video.screenRows); }

void gotoWindowCell(int column, int row) {
    // Window cell 1, 1 is the window's top left corner, hence the - 1 on both coordinates.
    moveHardwareCursor(video.windowLeft + column - 1, video.windowTop + row - 1);
}

void clearTextWindow(uint8_t attribute) {
    const int left = std::max(video.windowLeft, 1);
    const int right = std::min(video.windowRight, ScreenColumns);
    if (left > right) return;
    const std::string_view blanks("                                                                                ",
                                  size_t(ScreenColumns));
    for (int row = std::max(video.windowTop, 1); row <= std::min(video.windowBottom, video.screenRows); ++row)
        fastWrite(blanks.substr(0, size_t(right - left + 1)), row, left, attribute);
    gotoWindowCell(1, 1);
}

}  // namespace meridox

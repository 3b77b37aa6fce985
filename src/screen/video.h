// The text screen: adapter detection, the 25 and 43/50-line modes, the
// colour roles, cursor shapes, the block cursor and the output primitives
// that write into the video memory. Nothing else touches the video memory,
// and only these routines talk to the video BIOS.
//
// Rows and columns are 1-based screen positions. Every primitive clips at
// the edges of the current screen: whatever a caller passes, nothing is
// written outside columns 1..80 and rows 1..screenRows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "config/settings.h"

namespace meridox {

constexpr uint16_t HiddenCursorShape = 0x2000;

struct VideoState {
    uint16_t videoSegment = 0xB800;              // B800h colour, B000h monochrome (initVideo)
    int screenColumns = 80;                      // the screen's size; rows follow the mode and the terminal
    int screenRows = 25;                         // rows shown: 25, or more in the tall mode
    int firstWindowRow = 2;                      // the first row of the window area; row 1 is the message line
    int windowAreaRows = 24;                     // rows of the window area
    int messageRow = 1;                          // the message line's row
    bool colourAdapter = true;                   // a colour screen (initVideo)
    bool egaPresent = false;                     // an EGA or VGA: the 43/50-line mode exists
    bool vgaPresent = false;                     // a VGA: the 50-line form of the tall mode
    bool snowCheck = false;                      // writes wait for the retrace (CGA without the setting)
    uint8_t startVideoMode = 3;                  // the mode found at start, set back at the end
    uint8_t startRowsMinusOne = 24;              // the rows found at start, minus one
    uint8_t savedEgaInfo = 0;                    // the BIOS EGA byte found at start
    uint16_t cursorShapeOverwrite = 0x0607;      // the cursor shapes by mode, for the adapter
    uint16_t cursorShapeInsert = 0x0507;         // in insert mode
    uint16_t cursorShapeFontCode = 0x0307;       // on a font code
    ColourTable activeColours = DefaultColours;  // the colours in use: the settings' table for the adapter
    // The attributes derived from activeColours (buildDerivedAttributes).
    uint8_t controlCharAttr = DefaultColours[ColourBlock];
    // Text and frame of a box, normal and alert.
    std::array<uint8_t, 2> boxTextAttrs = {DefaultColours[ColourMenuText], DefaultColours[ColourBlockCursor]};
    // The frame of a box, normal and alert.
    std::array<uint8_t, 2> boxFrameAttrs = {DefaultColours[ColourMenuFrame], DefaultColours[ColourBlockCursor]};
    std::array<uint8_t, 256> fontAttributeTable{};  // the attribute of each font state
    // Composition buffers for one row: column c is entry c - 1; only the
    // first screenColumns entries are shown.
    std::array<uint8_t, 82> lineChars{};
    std::array<uint8_t, 82> lineAttrs{};  // the attributes of the composed row
    // For text rows only (putTextLine): the character a column shows when
    // its text's table gives its cell another than code page 437's; 0
    // where it shows the code page 437 glyph.
    std::array<char32_t, 82> lineGlyphs{};
    int blockCursorColumn = 1;         // the cell the block cursor is painted on
    int blockCursorRow = 26;           // its row; 26: none painted
    uint8_t attrUnderBlockCursor = 0;  // that cell's own attribute, put back when the cursor leaves

    // The console output window of boxes and input lines (inclusive) and
    // the console cursor inside it, relative to its top-left cell.
    int windowLeft = 1, windowTop = 1, windowRight = 80, windowBottom = 25;
    // The screen runs in the 8x8 font (43/50 or more rows).
    bool tallMode = false;
    // The program was started on a screen taller than 25 rows.
    bool startedTall = false;
    // The CGA status port the retrace wait reads.
    uint8_t (*statusPort)() = nullptr;
};
extern VideoState video;

// The window layout lies above the video layer and is told through this
// hook, which start-up sets: the rows of the window area changed.
struct VideoHooks {
    void (*windowAreaChanged)() = nullptr;  // fits the windows to the new area
};
extern VideoHooks videoHooks;

// Start-up values; the video memory itself is the machine's.
void resetVideoState();

void initVideo();
void restoreVideo();
void selectLines25();
void selectLines43();
bool detectEgaVga();
// After the configuration was read: the colour table by adapter, the
// derived attributes, the snow check, the block cursor and the font that
// the settings ask for.
void applyDisplaySettings();
// The terminal changed its size: new row count, windows refitted, all
// marked for a redraw.
void handleScreenResize();

// activeColours -> fontAttributeTable, controlCharAttr, boxTextAttrs and
// boxFrameAttrs.
void buildFontAttributeTable();
void buildDerivedAttributes();
// The stored table of the settings that initVideo takes for this adapter
// (monochrome or colour).
ColourTable& storedColoursInUse();

// Waits for the moment a CGA can take one access to its memory without
// snow (the status port of 3DAh, or the test's own).
void waitForRetrace();

// Output primitives.
void fastWrite(std::string_view text, int row, int column, uint8_t attribute);
// One cell that shows c instead of its byte's code page 437 glyph (a
// character of a text's own table).
void writeCellShowing(uint8_t cell, char32_t c, int row, int column, uint8_t attribute);
void changeAttribute(int count, int row, int column, uint8_t attribute);
// Consecutive cells (character in the low byte, attribute in the high
// byte) from (row, column) onward, running on into the next rows; cells
// outside the screen are skipped (read as blank cells in attribute 07h).
// With glyphs, also what each cell shows beyond code page 437 (0: its
// code page 437 glyph), so that a box puts back a text row exactly.
void readCells(int row, int column, uint16_t* destination, int count, char32_t* glyphs = nullptr);
void writeCells(const uint16_t* source, int row, int column, int count, const char32_t* glyphs = nullptr);
void putComposedLine(int row);
// A text row: control cells shown as letters, the block cursor, and the
// characters of lineGlyphs.
void putTextLine(int row);
// The cell at (row, column), for callers that look at the screen.
uint16_t cellAt(int row, int column);
// Scrolls the rectangle (inclusive) by the BIOS: lines > 0 moves the
// contents up, lines < 0 down; the uncovered rows get blanks in the
// attribute. The rectangle is cut to the screen.
void scrollArea(int lines, int top, int left, int bottom, int right, uint8_t attribute);

// Cursor.
void setCursorShape(uint16_t shape);
void hideCursor();
void paintBlockCursor();
void unpaintBlockCursor();
// Places the text cursor (and records it as the block cursor's cell).
void gotoCell(int column, int row);
// Moves only the hardware cursor, clamped to the screen; for prompts that
// must not disturb the block cursor's record.
void moveHardwareCursor(int column, int row);

// The console window.
void setTextWindow(int left, int top, int right, int bottom);
void setTextWindowFull();
// Cursor to (column, row) of the console window (1-based, relative).
void gotoWindowCell(int column, int row);
// Fills the console window with blanks in the attribute.
void clearTextWindow(uint8_t attribute);

}  // namespace meridox

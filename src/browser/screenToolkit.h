// The screen toolkit beneath the directory browser: it finds the adapter
// itself and writes into the video memory with an attribute per call,
// draws frames, saves and restores the whole screen and the cursor.
// Columns 1..80 and rows 1..toolkit.screenRows; every operation clips at
// the screen's edges, whatever it is given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace meridox {

struct ToolkitState {
    uint16_t videoSegment = 0xB800;  // B000h in mode 7; set by initToolkit
    bool snowCheck = false;          // a CGA: every access waits for a retrace; set by initToolkit
    int screenRows = 25;             // the BIOS row count; set by initToolkit and refreshToolkitRows
    bool mousePresent = false;       // the mouse driver answered; set by initToolkit
    int mouseThreshold = 1;          // columns of movement that make a step; the browser sets 3
    // The last left click, for telling a double click: its cell (1-based)
    // and time (clockMilliseconds, -1 after a double click); set by
    // readKeyOrMouse.
    int clickColumn = 0, clickRow = 0;
    int64_t clickTime = -1;  // when it came
    int wheelSteps = 0;      // wheel steps read from the driver and not yet given as codes
};
extern ToolkitState toolkit;

void resetToolkitState();
// Adapter, snow, rows and mouse, as found at start-up.
void initToolkit();
// The row count again (the terminal may have changed its size).
void refreshToolkitRows();

// (fg OR 16 * bg) cut to 8 bits; 128 added to fg sets the blink bit.
constexpr uint8_t makeAttr(int fg, int bg) { return uint8_t(fg | (bg << 4)); }

void fastWriteAttr(int column, int row, uint8_t attribute, std::string_view text);
// Blanks in the rectangle (inclusive).
void clearArea(int left, int top, int right, int bottom, int fg, int bg);
// Frame styles: 0 blanks, 1 single, 2 double, 3 double vertical with
// single horizontal lines, 4 single vertical with double horizontal; any
// other value draws every part with that character.
void drawBox(int left, int top, int right, int bottom, int fg, int bg, int style);
void drawBoxCleared(int left, int top, int right, int bottom, int fg, int bg, int style);
// Styles 0 blank; 1, 3, 6, 8 single; 5 and 10 or more the style's own
// character; any other double.
void drawHorizontalLine(int fromColumn, int toColumn, int row, int fg, int bg, int style);
// Centred between the columns, or from left when it does not fit.
void writeCentred(int left, int right, int row, int fg, int bg, std::string_view text);
// count characters; a count above 80 gives one.
std::string repeatChar(int count, char character);

using SavedScreen = std::vector<uint16_t>;  // character | attribute << 8, row by row
SavedScreen saveScreen();
void restoreScreen(const SavedScreen& saved);

struct SavedCursor {
    uint16_t position = 0;  // row << 8 | column, 0-based as the BIOS keeps it
    uint16_t shape = 0;
};
SavedCursor saveCursor();
void restoreCursor(const SavedCursor& saved);
void toolkitHideCursor();
// The insert or overwrite cursor shape of the adapter.
void toolkitShowCursor(int column, int row, bool insert);

}  // namespace meridox

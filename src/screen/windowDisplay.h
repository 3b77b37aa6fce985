// Drawing the windows: text rows, status lines, tab lines; the one-line
// hardware scroll and the highlighted match.
#pragma once

#include "core/cellTable.h"
#include "core/line.h"

namespace meridox {

struct Window;

// A text row of the window onto the screen: its cells through the text's
// table (own is nullptr for code page 437).
void composeTextLine(const Line* line, int row, const Window* window);
void composeTextLine(const Line* line, int row, int leftColumn, int gutterWidth, bool showFonts,
                     const CellTable* own);
// true when it gave up because a key arrived
bool redrawWindowText(Window* window);
void drawWindowStatusLine(Window* window);
bool redrawScreen();
void scrollWindowOneLine();
void showMatch(int firstColumn, int lastColumn, uint8_t attribute, bool waitForKey);
void redrawAndPause(int milliseconds);

}  // namespace meridox

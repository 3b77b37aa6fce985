// Composing the text rows of a window: plain and font composition, block
// highlighting, marker digits and the page-break gutter.
#pragma once

#include "core/cellTable.h"

namespace meridox {

struct Line;
struct Window;

// A text row of the window onto the screen: its cells through the text's
// table (own is nullptr for code page 437).
void composeTextLine(const Line* line, int row, const Window* window);
void composeTextLine(const Line* line, int row, int leftColumn, int gutterWidth, bool showFonts, const CellTable* own);
// true when it gave up because a key arrived
bool redrawWindowText(Window* window);

}  // namespace meridox

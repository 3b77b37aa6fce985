// Composing the text rows of a window: plain and font composition, block
// highlighting, marker digits and the page-break gutter.
#pragma once

namespace meridox {

struct Line;
struct Window;

void composeTextLine(const Line* line, int row, int leftColumn, int gutterWidth, bool showFonts);
// true when it gave up because a key arrived
bool redrawWindowText(Window* window);

}  // namespace meridox

// The text cursor of the current window: its screen cell and its shape.
#pragma once

namespace meridox {

struct Line;

// Puts the cursor of the current window on the screen with the shape of
// its mode (the third shape on a hidden font control character); clears
// cursorDirty.
void placeCursor();
// Cursor shape and the keyboard's own Insert state for insert (true) or
// overwrite mode.
void setModeCursor(bool insert);
// The screen column (relative to the text) of a text column: with font
// display on, font control characters take no cell.
int displayColumn(bool showFonts, const Line* line, int column);

}  // namespace meridox

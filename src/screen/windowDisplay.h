// Drawing the windows: text rows, status lines, tab lines; the one-line
// hardware scroll and the highlighted match.
#pragma once

#include "core/line.h"

namespace meridox {

struct Window;

bool redrawScreen();
void scrollWindowOneLine();
void showMatch(int firstColumn, int lastColumn, uint8_t attribute, bool waitForKey);
void redrawAndPause(int milliseconds);

}  // namespace meridox

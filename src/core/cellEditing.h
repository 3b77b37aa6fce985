// Small cell operations shared by the typing and deleting code.
#pragma once

#include "core/line.h"

namespace meridox {

// The line holds at least cells cells afterwards (its text kept); shows
// message 41 or 35 and fails otherwise. Unlike ensureCapacity it does not
// reallocate a line that is exactly large enough, so a check made ahead of
// an edit cannot fail again inside it.
bool growLineTo(Line* line, int cells);

// Removes the cell at column (1..capacity): the rest of the line moves one
// cell left, the last cell becomes a blank, block ends and markers follow.
void removeCell(Line* line, int column);

// The current window and its text have changed: modified, pagination
// starts again.
void markTextChanged();
// The same for an edit that changed only this line's cells.
void markLineChanged(const Line* line);

}  // namespace meridox

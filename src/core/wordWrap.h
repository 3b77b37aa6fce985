// The two line operations of word wrap and reformatting.
#pragma once

namespace meridox {

struct Line;

// Spreads blanks so that the line ends at the right margin; false (message
// shown, nothing changed) when the line cannot grow.
bool justifyLine(Line* line, int leftMargin, int rightMargin);
// Squeezes doubled blanks from the column on, keeping the indent; the
// cursor column follows. Returns the new length.
int squeezeSpaces(Line* line, int fromColumn, int& cursorColumn);

}  // namespace meridox

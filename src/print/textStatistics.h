// Two background steps beside pagination: the font state at every line
// start (for the font colours), and each window's line and byte counts with
// the cursor's place in the text. Both give up when a key waits and start
// again on the next idle pass; a window whose text and cursor did not
// change since its last complete pass is skipped.
#pragma once

namespace meridox {

struct Line;
struct Window;

void resetTextStatistics();

// Pagination starts again after an edit that changed only the cells of
// this line of the current text; the counts then follow without a walk.
void restartAfterLineEdit(const Line* line);

// Walks the window's text from its first line up to, not including,
// stopLine (nullptr: to the end), storing the font state at each line start
// and marking the lines that hold font codes. False when a key stopped it.
bool recomputeFontStates(const Window* window, const Line* stopLine);
// Every visible window with font display on; false when a key stopped it.
bool scanFontStates();
// Every visible window: totalLines, totalBytes, cursorPerMille and, without
// page breaks, lineNumber. False when a key stopped it.
bool countTextStatistics();

}  // namespace meridox

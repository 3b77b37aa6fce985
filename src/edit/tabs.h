// Tab stops and the Tab keys: fixed stops, variable tabs from the
// neighbouring lines, and the commands that set the stops.
#pragma once

namespace meridox {

struct Window;

// The first stop right of the visible column; 0 when there is none, or
// when word wrap is on and it lies beyond the right margin.
int nextTabStop(const Window* window, int visible);
// The largest stop left of the visible column; 1 when the first stop is
// not smaller, 0 when no stop is set.
int previousTabStop(const Window* window, int visible);
// The cursor to visible column c; in insert mode inside the text, blanks
// are inserted up to there.
void tabToColumn(int column);
// The cursor to the first text column whose visible column is c.
void cursorToColumn(int column);
// Adds a stop, keeping the list sorted and free of duplicates; columns
// below 2 are ignored.
void addTabStop(Window* window, int column);
void removeTabStop(Window* window, int column);

void tab();
void backTab();
void toggleTabLine();
void tabsAtWordStarts();
void setTabWidth();
void resetTabStops();

}  // namespace meridox

// Moving the highlight of the browser: by entry, row and page, to the ends,
// by the mouse; and the changes of view and zoom.
#pragma once

#include "browser/browserState.h"

namespace meridox {

void moveUp(BrowserState& state);
void moveDown(BrowserState& state);
void moveLeft(BrowserState& state);    // Left: to the entry before, across rows
void moveRight(BrowserState& state);   // Right: to the entry after, across rows
void mouseLeft(BrowserState& state);   // within the row
void mouseRight(BrowserState& state);  // within the row and the page
void moveHome(BrowserState& state);
void moveEnd(BrowserState& state);
void pageUp(BrowserState& state);
void pageDown(BrowserState& state);
void moveToFirst(BrowserState& state);  // Ctrl-Home
void moveToLast(BrowserState& state);   // Ctrl-End
// The entry under a click becomes current; false when none is there.
bool selectAt(BrowserState& state, int column, int row);

// Space: the detailed view or the grid, on the page that holds current.
void toggleView(BrowserState& state);
// Alt-Z: down to ZoomBottom and back.
void toggleZoom(BrowserState& state);

}  // namespace meridox

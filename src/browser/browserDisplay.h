// Drawing the browser: its window with the info lines, the page of
// entries, the notices while it reads and sorts.
#pragma once

#include <cstdint>
#include <string>

#include "browser/browserState.h"

namespace meridox {

struct BrowserColours {
    int frameFg, frameBg;  // frame, titles, info text
    int keyFg, keyBg;      // key names in the info lines and the help
    int listFg, listBg;    // entries
    int markFg, markBg;    // the highlighted entry
};
// By adapter: monochrome or colour.
BrowserColours browserColours();

// Geometry from the view, the zoom and the screen rows.
void computeLayout(BrowserState& state);
// The window, its info lines and the page, drawn anew over what was under
// the browser.
void redrawBrowser(BrowserState& state);
void drawInfo(const BrowserState& state);
void drawPage(BrowserState& state);
// lastShown from firstShown.
void updateLastShown(BrowserState& state);
// The first entry of a page that ends at this entry.
int pageEndingAt(const BrowserState& state, int lastEntry);

// Reads the listing and shows it from its first entry.
void showListing(BrowserState& state);
// Sorts by sortKey and shows the list from its first entry.
void sortAndShow(BrowserState& state);

// The entry text as it stands on the page (without the blanks around it).
std::string entryText(const BrowserState& state, const DirEntry& entry);
// The entry on a screen cell, 0 for none.
int entryAtCell(const BrowserState& state, int column, int row);
// A number in at most room columns: in bytes, or in K, M, G or T when it
// needs more.
std::string fitNumber(int64_t value, int room);

}  // namespace meridox

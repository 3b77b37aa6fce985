/*
 * Changes the highlighted entry and the page around it in a BrowserState, with entries counted
 * from 1. The moves set current and shift firstShown when the highlight would leave the page;
 * lastShown follows from firstShown, so code that compares against it calls updateLastShown first.
 * The plain moves draw nothing themselves, while the changes of view and zoom end in
 * redrawBrowser.
 */
#include "browser/browserMoves.h"

#include <algorithm>

#include "browser/browserDisplay.h"
#include "browser/screenToolkit.h"

namespace meridox {

namespace {

int pageSize(const BrowserState& s) { return s.visibleRows * s.columns; }
// With one column, current % 1 is 0 and never 1, hence the separate test; with five, entries 1, 6
// and 11 pass.
bool inFirstColumn(const BrowserState& s) { return s.columns == 1 || s.current % s.columns == 1; }
bool inLastColumn(const BrowserState& s) { return s.current % s.columns == 0; }

// Moving past the page scrolls it by one row.
void keepOnPage(BrowserState& s) {
    updateLastShown(s);
    if (s.current < s.firstShown) s.firstShown = std::max(1, s.firstShown - s.columns);
    else if (s.current > s.lastShown) s.firstShown += s.columns;
}

void alignToEnd(BrowserState& s, int last) {
    s.firstShown = pageEndingAt(s, last);
    updateLastShown(s);
}

}  // namespace

void moveUp(BrowserState& s) {
    if (s.current <= s.columns) return;
    s.current -= s.columns;
    keepOnPage(s);
}

void moveDown(BrowserState& s) {
    if (s.current + s.columns > entryCount(s)) return;
    s.current += s.columns;
    keepOnPage(s);
}

void mouseLeft(BrowserState& s) {
    if (!inFirstColumn(s)) --s.current;
}

void mouseRight(BrowserState& s) {
    updateLastShown(s);
    if (!inLastColumn(s) && s.current < s.lastShown) ++s.current;
}

void moveLeft(BrowserState& s) {
    if (s.current <= 1) return;
    --s.current;
    keepOnPage(s);
}

void moveRight(BrowserState& s) {
    if (s.current >= entryCount(s)) return;
    ++s.current;
    keepOnPage(s);
}

void moveHome(BrowserState& s) {
    if (s.detailView) {
        s.current = s.firstShown = 1;
    } else {
        s.current -= (s.current - 1) % s.columns;
    }
}

void moveEnd(BrowserState& s) {
    updateLastShown(s);
    if (s.detailView) {
        s.current = entryCount(s);
        if (s.current > s.lastShown) alignToEnd(s, s.current);
    } else {
        // From entry 8 in five columns this gives 8 + 4 - 2 = 10; lastShown takes over when the
        // row is cut short.
        s.current = std::min(s.current + s.columns - 1 - (s.current - 1) % s.columns, s.lastShown);
    }
}

void pageUp(BrowserState& s) {
    if (s.current <= 1) return;
    s.firstShown = std::max(1, s.firstShown - pageSize(s));
    s.current = std::max(1, s.current - pageSize(s));
}

void pageDown(BrowserState& s) {
    const int count = entryCount(s);
    if (s.current >= count) return;
    updateLastShown(s);
    if (s.lastShown >= count) {  // the last page stays
        s.current = std::min(s.current + pageSize(s), s.lastShown);
        return;
    }
    s.firstShown += pageSize(s);
    s.current += pageSize(s);
    updateLastShown(s);
    if (s.firstShown + pageSize(s) - 1 > count) {
        alignToEnd(s, count);
        while (s.current < s.firstShown) s.current += s.columns;
        // Entry 16 of 20 with eight to a page has become 24, so it is brought back to the last
        // entry.
        if (s.current > s.lastShown) s.current = s.lastShown;
    }
}

void moveToFirst(BrowserState& s) {
    if (s.current > 1) s.current = s.firstShown = 1;
}

void moveToLast(BrowserState& s) {
    s.current = entryCount(s);
    alignToEnd(s, s.current);
}

bool selectAt(BrowserState& s, int column, int row) {
    const int i = entryAtCell(s, column, row);
    if (i > 0) s.current = i;
    return i > 0;
}

void toggleView(BrowserState& s) {
    s.detailView = !s.detailView;
    s.columns = s.detailView ? 1 : GridColumns;
    const int rows = s.visibleRows;
    computeLayout(s);
    // Put back so that changing the view keeps the number of list rows.
    s.visibleRows = rows;
    const int size = pageSize(s), count = entryCount(s);
    s.firstShown = 1;
    while (s.firstShown + size - 1 < s.current) s.firstShown += size;
    // With eight to a page and entry 19 of 20 current, the loop stops at 17; the page then starts
    // at 13 to be full, and still holds 19.
    if (s.firstShown + size - 1 > count && count >= size) s.firstShown = count - size + 1;
    redrawBrowser(s);
}

void toggleZoom(BrowserState& s) {
    if (!s.zoomed && s.bottom < ZoomBottom && toolkit.screenRows >= ZoomBottom) {
        s.zoomed = true;
        s.visibleRows = ZoomBottom - s.listTop - 1;
    } else if (s.zoomed) {
        s.zoomed = false;
        s.visibleRows = NormalRows;
        updateLastShown(s);
        // Fewer rows from the same firstShown can leave the highlight below the page.
        s.current = std::min(s.current, s.lastShown);
    } else {
        return;
    }
    redrawBrowser(s);
}

}  // namespace meridox

// Screen pagination: for every window that shows page breaks, a background
// pass gives each line the number of its printed page, marks the first
// text line of every page and counts the pages, obeying the dot commands
// that move page breaks (PA CP PN PL MT MB). The pass is interruptible: it
// stops at a page start when a key waits and resumes there.
#pragma once

#include <cstdint>

namespace meridox {

struct Window;

constexpr int MaxPageNumber = 4095;

struct PaginationState {
    // Counts every restart: a text or a page layout changed. The background
    // steps compare it to skip work on texts that did not change.
    uint64_t changes = 0;
};
extern PaginationState pagination;

void resetPagination();

// Pagination of every window on the given window's text starts again.
void restartPagination(Window* window);
// The same for the current window's text.
void restartPagination();
// Only this window (its own page layout changed).
void restartPaginationOf(Window* window);

// One interruptible step: paginates from where the window stopped until
// the end of the text or a waiting key. A complete window only gets its
// line within the page.
void paginateWindow(Window* window);
// The background step: every visible window with page breaks shown; false
// when a waiting key stopped it.
bool paginateVisibleWindows();

}  // namespace meridox

// Pagination as the editing code sees it: a change to a text makes the
// page breaks of every window on it start again.
#pragma once

namespace meridox {

struct Window;

// Pagination of every window on the current window's text starts again.
void restartPagination();
void restartPaginationOf(Window* window);

}  // namespace meridox

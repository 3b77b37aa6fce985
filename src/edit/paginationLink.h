// Pagination as go to page and the information screen use it: the page
// numbers of a window's lines, computed to the end of its text.
#pragma once

namespace meridox {

struct Window;

// Runs the window's pagination until it has reached the end of its text;
// interruptible: it stops as soon as a key is waiting. True when the page
// numbers and the page count are complete.
bool completePagination(Window* window, bool interruptible);

}  // namespace meridox

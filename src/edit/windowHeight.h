// Changing the height of the current window with the arrow keys.
#pragma once

namespace meridox {

struct Window;

void windowHeight();  // 47

// Moves the border between the window above and the window below by one
// row (up when rows < 0); false, with nothing changed, when the window that
// would shrink would keep fewer than two text rows.
bool moveWindowBorder(Window* above, Window* below, int rows);

}  // namespace meridox

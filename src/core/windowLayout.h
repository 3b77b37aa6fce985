// Fitting the windows to the window area after its height changed (terminal
// resize, 43/50-line mode, tab line): the windows keep their order and the
// cursor stays inside every window.
#pragma once

namespace meridox {

void fitWindowsToScreen();

}  // namespace meridox

// Opening a window on a file and closing windows: a new window asks for
// its file; the last one closed either ends the program or leaves the
// menu to open the next.
#pragma once

namespace meridox {

void openWindow();
// The current window closes; the last one ends the program when quitIfLast
// (after asking to stop a running print job), else leaves an empty screen
// and the file menu.
void closeWindow(bool quitIfLast);

}  // namespace meridox

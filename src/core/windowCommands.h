// The window commands that need no file: switching and zooming.
#pragma once

namespace meridox {

void nextWindow();
void previousWindow();
void zoomWindow();

}  // namespace meridox

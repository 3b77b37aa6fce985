// The status line of a window and its tab line.
#pragma once

namespace meridox {

struct Window;

void drawWindowStatusLine(Window* window);

}  // namespace meridox

// Block and marker commands and the tests on the block.
#pragma once

#include "core/line.h"

namespace meridox {

struct Window;

void markBlockBegin();
void markBlockEnd();
void gotoBlockBegin();
void gotoBlockEnd();
void hideBlock();
void markWord();
void toggleMarkerDisplay();
void gotoMarker(int n);  // 72..81

bool noValidBlock();
bool blockOutOfOrder();
bool positionInBlock(const Line* line, int column, bool endsIncluded);
// Idle step; false when it gave up for a waiting key.
bool markBlockLines();
void moveWindowsOutOfBlock(Window* window);

}  // namespace meridox

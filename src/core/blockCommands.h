// Block and marker commands and the tests on the block.
#pragma once

#include "core/line.h"

namespace meridox {

struct Window;

void markBlockBegin();        // 52
void markBlockEnd();          // 53
void gotoBlockBegin();        // 54
void gotoBlockEnd();          // 55
void hideBlock();             // 59
void markWord();              // 60
void toggleMarkerDisplay();   // 61
void gotoMarker(int n);       // 72..81

bool noValidBlock();
bool blockOutOfOrder();
bool positionInBlock(const Line* line, int column, bool endsIncluded);
// Idle step; false when it gave up for a waiting key.
bool markBlockLines();
void moveWindowsOutOfBlock(Window* window);

}  // namespace meridox

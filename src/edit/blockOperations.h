// Copying, moving and deleting the marked block, within a text and
// between the texts of different windows.
#pragma once

namespace meridox {

// Heap reserves while the commands create lines.
constexpr int CopyReserve = 9998;
constexpr int MoveReserve = 4004;
constexpr int DeleteReserve = 6002;

void copyBlock();
void moveBlock();
void deleteBlock();

}  // namespace meridox

// The block and the ten markers: positions inside the line lists that every
// edit corrects.
#pragma once

#include <array>

#include "core/textPosition.h"

namespace meridox {

constexpr int MarkerCount = 10;

struct BlockState {
    TextPosition blockBegin;
    TextPosition blockEnd;      // exclusive: the block ends before this cell
    bool blockHidden = true;
    std::array<TextPosition, MarkerCount> markers;
    bool markersHidden = false;
};
extern BlockState block;

void resetBlockState();

}  // namespace meridox

// The block and the ten markers: positions inside the line lists that every
// edit corrects.
#pragma once

#include <array>

#include "core/textPosition.h"

namespace meridox {

constexpr int MarkerCount = 10;

struct BlockState {
    TextPosition blockBegin;                        // the block's first cell; unset: no begin marked (block commands)
    TextPosition blockEnd;                          // exclusive: the block ends before this cell
    bool blockHidden = true;                        // the block is not shown and block commands ignore it
    std::array<TextPosition, MarkerCount> markers;  // the ten markers; unset: not set (marker commands)
    bool markersHidden = false;                     // the marker digits are not shown
};
extern BlockState block;

void resetBlockState();

}  // namespace meridox

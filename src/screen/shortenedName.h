// Names too long for the room a box has: the end stays readable and a mark
// in front stands for what was cut, so nothing is drawn past the box.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

constexpr char LeftCutMark = char(0xAE);  // "«"

// The name when it fits room characters, else the mark and its last
// room - 1 characters (nothing when room is below 1).
std::string shortenedFromLeft(std::string_view name, int room);

}  // namespace meridox

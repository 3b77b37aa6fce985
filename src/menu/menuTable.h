// The menu tree as a byte table in the program: a sequence of menu
// definitions ended by FFh in place of the next level byte.
//
// Menu definition: level (1 bar, 2 pull-down, 3 pull-down of a pull-down
// item), left, top, width and height of the item area, item count n, then
// n items. Item: command (193/194 open a submenu; 194 also without a text),
// position (row offset, or column offset in the bar), kind (0 plain,
// 1 on/off, 2 number, 3 text), hot letter index (0-based), length-prefixed
// text in code page 437.
//
// Order: the bar, then for each bar item its pull-down directly followed by
// the pull-downs of that pull-down's items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace meridox {

constexpr size_t MenuTableSize = 1869;
constexpr uint8_t MenuTableEnd = 0xFF;

std::span<const uint8_t> menuTableBytes();

}  // namespace meridox

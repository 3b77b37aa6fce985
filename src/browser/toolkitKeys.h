// The toolkit's key reader: keys from the type-ahead ring as one code each,
// the mouse turned into codes of its own, the background printer served
// while it waits.
#pragma once

#include <cstdint>

namespace meridox {

// Codes: a plain key is its byte (umlauts included); an extended key is
// ExtendedKeyBase + its scan code; the mouse gives codes of its own.
constexpr int ExtendedKeyBase = 0x100;
constexpr int toolkitKey(uint8_t scanCode) { return ExtendedKeyBase + scanCode; }

// The mouse: movement of the pointer by steps, the buttons as keys.
constexpr int MouseUp = 0x200;
constexpr int MouseDown = 0x201;
constexpr int MouseLeft = 0x202;
constexpr int MouseRight = 0x203;
constexpr int MouseRightButton = 0x204;
constexpr int MouseLeftButton = 0x205;  // a double click (a terminal's click lands on a cell)
constexpr int MouseClick = 0x206;       // one left click at toolkit.clickColumn, clickRow

// Two left clicks on one cell within this time are a double click.
constexpr int DoubleClickMs = 500;

// The next code; waits for a key or a mouse event.
int readKeyOrMouse();

}  // namespace meridox

// The emulated mouse driver (interrupt 33h). A terminal reports cells; the
// driver moves its pointer by the cells the terminal pointer moved (8
// pixels each), as a real mouse moves by its own steps, so a click is a
// click wherever it lands and a drag or a wheel step is a movement.
#pragma once

#include <array>
#include <cstdint>

#include "platform/keyDecoder.h"

namespace meridox {

struct MouseState {
    bool reporting = false;                           // the terminal sends reports now
    int x = 0, y = 0;                                 // pointer in pixels
    uint16_t buttons = 0;                             // bit 0 left, bit 1 right, bit 2 middle
    std::array<int, 3> pressCount{}, releaseCount{};  // presses and releases per button since last asked
    // Where each button was last pressed and released.
    std::array<int, 3> pressX{}, pressY{}, releaseX{}, releaseY{};
    int lastColumn = 0, lastRow = 0;  // cell of the last report
    bool haveLast = false;            // a report has come; lastColumn and lastRow hold its cell
};
extern MouseState mouse;

void resetMouse();
void mouseFeed(const MouseReport& report);

// Wheel steps move the pointer by this many rows.
constexpr int WheelRows = 3;

}  // namespace meridox

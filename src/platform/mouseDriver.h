// The emulated mouse driver (interrupt 33h). A terminal reports cells; the
// driver moves its pointer by the cells the terminal pointer moved (8
// pixels each), as a real mouse moves by its own steps, so a click is a
// click wherever it lands and a drag or a wheel step is a movement. The
// position of a press or release (function 05h and 06h) is the cell the
// terminal reported it at, so that a click can choose what it lands on.
// Wheel steps are counted as the wheel drivers do: function 03h gives them
// in BH (signed, down positive) and starts counting anew.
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
    bool eventWaiting = false;        // a report came since the last wait
    int wheel = 0;                    // wheel steps since the last function 03h, down positive
};
extern MouseState mouse;

void resetMouse();
void mouseFeed(const MouseReport& report);
// True once after reports came in while reporting is on: a wait for input
// ends for them.
bool takeMouseEvent();

}  // namespace meridox

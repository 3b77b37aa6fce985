/*
 * Turns terminal mouse reports into the state from which interrupt 33h calls are answered.
 * mouseFeed folds each report into the shared mouse object; mouseInterrupt reads it and clears the
 * wheel count, or the asked button's count, as it hands them out. takeMouseEvent consumes a
 * separate flag, so ending a wait loses no counts.
 */
#include "platform/mouseDriver.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/videoBios.h"

namespace meridox {

MouseState mouse;

namespace {

int maxX() { return ScreenColumns * 8 - 1; }
int maxY() { return videoBios.rows * 8 - 1; }

void clampPointer() {
    mouse.x = std::clamp(mouse.x, 0, maxX());
    mouse.y = std::clamp(mouse.y, 0, maxY());
}

// Driver button numbers (0 left, 1 right, 2 middle) of an SGR code.
int driverButton(int code) {
    switch (code & 3) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 1;
    default: return -1;
    }
}

}  // namespace

// Keeps reporting, which describes the terminal. With haveLast cleared, the next report only sets
// the cell to measure from, so the centred pointer does not jump.
void resetMouse() {
    const bool reporting = mouse.reporting;
    mouse = MouseState{};
    mouse.reporting = reporting;
    mouse.x = ScreenColumns * 4;
    mouse.y = videoBios.rows * 4;
}

bool takeMouseEvent() {
    const bool waiting = mouse.eventWaiting && mouse.reporting;
    mouse.eventWaiting = false;
    return waiting;
}

void mouseFeed(const MouseReport& r) {
    mouse.eventWaiting = true;
    // Returns before the cell is recorded, so later motion is still measured from the last report
    // that was no wheel step.
    if (r.buttonCode & 64) {  // wheel
        if (r.press) mouse.wheel += (r.buttonCode & 1) ? 1 : -1;
        return;
    }
    // Motion from column 10 to 12 adds 16 pixels. A press moves nothing here, but its cell is
    // recorded below, so a drag is measured from it.
    if (mouse.haveLast && (r.buttonCode & 32)) {
        mouse.x += (r.column - mouse.lastColumn) * 8;
        mouse.y += (r.row - mouse.lastRow) * 8;
        clampPointer();
    }
    mouse.lastColumn = r.column;
    mouse.lastRow = r.row;
    mouse.haveLast = true;
    if (r.buttonCode & 32) return;  // movement only
    const int b = driverButton(r.buttonCode);
    if (b < 0) {
        if (!r.press) mouse.buttons = 0;  // the old reports do not say which button
        return;
    }
    const int cellX = std::clamp((r.column - 1) * 8, 0, maxX());
    const int cellY = std::clamp((r.row - 1) * 8, 0, maxY());
    if (r.press) {
        mouse.buttons = uint16_t(mouse.buttons | (1 << b));
        ++mouse.pressCount[size_t(b)];
        mouse.pressX[size_t(b)] = cellX;
        mouse.pressY[size_t(b)] = cellY;
    } else {
        mouse.buttons = uint16_t(mouse.buttons & ~(1 << b));
        ++mouse.releaseCount[size_t(b)];
        mouse.releaseX[size_t(b)] = cellX;
        mouse.releaseY[size_t(b)] = cellY;
    }
}

void mouseInterrupt(Registers& r) {
    switch (r.ax) {
    case 0x0000:  // reset: present, three buttons, pointer centred
        resetMouse();
        r.ax = 0xFFFF;
        r.bx = 3;
        break;
    case 0x0003:
        // One step up is -1, which puts FFh in BH; the clamp keeps large counts from wrapping to
        // the other sign.
        r.bx = uint16_t(mouse.buttons | (uint8_t(int8_t(std::clamp(mouse.wheel, -128, 127))) << 8));
        mouse.wheel = 0;
        r.cx = uint16_t(mouse.x);
        r.dx = uint16_t(mouse.y);
        break;
    case 0x0004:
        // lastColumn and lastRow stay, so the next motion continues from the place set here.
        mouse.x = int(r.cx);
        mouse.y = int(r.dx);
        clampPointer();
        break;
    case 0x0005:
    case 0x0006: {
        const bool press = r.ax == 0x0005;
        const size_t b = r.bx < 3 ? r.bx : 0;
        r.ax = mouse.buttons;
        if (press) {
            r.bx = uint16_t(mouse.pressCount[b]);
            r.cx = uint16_t(mouse.pressX[b]);
            r.dx = uint16_t(mouse.pressY[b]);
            mouse.pressCount[b] = 0;
        } else {
            r.bx = uint16_t(mouse.releaseCount[b]);
            r.cx = uint16_t(mouse.releaseX[b]);
            r.dx = uint16_t(mouse.releaseY[b]);
            mouse.releaseCount[b] = 0;
        }
        break;
    }
    default: break;
    }
}

}  // namespace meridox

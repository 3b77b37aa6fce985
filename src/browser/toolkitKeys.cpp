#include "browser/toolkitKeys.h"

#include "browser/screenToolkit.h"
#include "platform/host.h"
#include "print/printEngine.h"
#include "screen/keyboard.h"

namespace meridox {

namespace {

// Mouse driver functions.
constexpr uint16_t MouseReadPointer = 0x0003, MouseSetPointer = 0x0004, MousePresses = 0x0005;
constexpr uint16_t LeftButton = 0, RightButton = 1;

// Where the pointer is put at each call, and where it reads as resting.
constexpr int RestX = 40 * 8 - 1, RestY = 13 * 8 - 1;
constexpr int RestColumn = 40, RestRow = 13;
// A print job is given a slice this often while nothing happens.
constexpr int PrintPollMs = 10;

Registers mouseCall(uint16_t function, uint16_t bx = 0) {
    Registers r;
    r.ax = function;
    r.bx = bx;
    mouseInterrupt(r);
    return r;
}

int leftClick(int column, int row, int presses) {
    const int64_t now = clockMilliseconds();
    const bool twice = presses >= 2 || (toolkit.clickTime >= 0 && column == toolkit.clickColumn &&
                                        row == toolkit.clickRow && now - toolkit.clickTime <= DoubleClickMs);
    toolkit.clickColumn = column;
    toolkit.clickRow = row;
    toolkit.clickTime = twice ? -1 : now;
    return twice ? MouseLeftButton : MouseClick;
}

// A wheel step, a movement beyond the rest, else a button pressed since the
// last look; 0 for nothing.
int mouseCode() {
    const Registers at = mouseCall(MouseReadPointer);
    toolkit.wheelSteps += int8_t(at.bh());
    if (toolkit.wheelSteps != 0) {
        const bool down = toolkit.wheelSteps > 0;
        toolkit.wheelSteps += down ? -1 : 1;
        return down ? MouseDown : MouseUp;
    }
    const int column = at.cx / 8, row = at.dx / 8;
    if (row - RestRow > 1) return MouseDown;
    if (RestRow - row > 1) return MouseUp;
    if (column - RestColumn > toolkit.mouseThreshold) return MouseRight;
    if (RestColumn - column > toolkit.mouseThreshold) return MouseLeft;
    if (mouseCall(MousePresses, RightButton).bx > 0) return MouseRightButton;
    const Registers left = mouseCall(MousePresses, LeftButton);
    if (left.bx > 0) return leftClick(left.cx / 8 + 1, left.dx / 8 + 1, left.bx);
    return 0;
}

// The scan code behind a 00h byte.
uint8_t takeScanCode() {
    while (!pollKeyboard()) waitForInput(-1);
    return takeKey();
}

// The code of an extended key, 0 for the keys the toolkit ignores.
int extendedCode(uint8_t s) {
    const auto in = [s](int low, int high) { return s >= low && s <= high; };
    if (in(0x0F, 0x19) || in(0x1E, 0x26) || in(0x2C, 0x32) || in(0x3B, 0x44) || in(0x47, 0x49) || s == 0x4B ||
        s == 0x4D || in(0x4F, 0x8C))
        return toolkitKey(s);
    return 0;
}

}  // namespace

int readKeyOrMouse() {
    if (toolkit.mousePresent) {
        Registers r;
        r.ax = MouseSetPointer;
        r.cx = RestX;
        r.dx = RestY;
        mouseInterrupt(r);
    }
    for (;;) {
        if (toolkit.mousePresent)
            if (const int code = mouseCode()) return code;
        if (pollKeyboard()) {
            const uint8_t key = takeKey();
            if (key != 0) return key;
            if (const int code = extendedCode(takeScanCode())) return code;
            continue;
        }
        const bool printing = printingActive();
        if (printing) printSlice(printSliceSize());
        if (!pollKeyboard()) waitForInput(printing ? PrintPollMs : -1);
    }
}

}  // namespace meridox

/*
 * Sends register values through the emulated video interrupt and checks the result in text memory,
 * the BIOS data area and the headless screen. Tests that touch the screen start with
 * headlessReset, since the mode, cursor and font set by earlier calls would otherwise reach the
 * next check. Cells are planted straight into video memory, so a call's effect shows against known
 * contents. Registers count rows and columns from 0, the headless helpers from 1.
 */
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/videoBios.h"

using namespace meridox;

namespace {

// The handler works on r itself, so the returned copy holds its answers next to the values it left
// alone.
Registers call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    videoInterrupt(r);
    return r;
}

// Row and column count from 1 and are not checked. A cell is two bytes, character then attribute:
// row 3, column 5 lies at (2 * 80 + 4) * 2 = 328.
void put(int row, int column, char ch, uint8_t attr) {
    uint8_t* cell = videoMemory() + ((row - 1) * ScreenColumns + (column - 1)) * 2;
    cell[0] = uint8_t(ch);
    cell[1] = attr;
}

TEST(VideoBios, ModeSetClearsAndReportsMode) {
    headlessReset(25, true);
    put(3, 5, 'x', 0x1F);
    Registers r = call(0x0F00);
    EXPECT_EQ(r.al(), 3);
    EXPECT_EQ(r.ah(), 80);
    call(0x0003);
    EXPECT_EQ(headlessScreenRow(3), std::string(80, ' '));
    EXPECT_EQ(headlessAttribute(3, 5), 0x07);
    EXPECT_EQ(biosDataArea()[BdaRowsMinusOne], 24);
    // Bit 7 keeps the memory.
    put(3, 5, 'y', 0x1F);
    call(0x0083);
    EXPECT_EQ(headlessScreenRow(3)[4], 'y');
    // An unknown mode changes nothing.
    call(0x0013);
    EXPECT_EQ(call(0x0F00).al(), 3);

    headlessReset(25, false);
    EXPECT_EQ(call(0x0F00).al(), 7);
}

TEST(VideoBios, CursorPositionAndShape) {
    headlessReset();
    call(0x0200, 0, 0, 0x0A14);  // row 10, column 20 (0-based)
    call(0x0100, 0, 0x0507);
    Registers r = call(0x0300);
    EXPECT_EQ(r.dh(), 10);
    EXPECT_EQ(r.dl(), 20);
    EXPECT_EQ(r.cx, 0x0507);
    EXPECT_EQ(headlessCursorRow(), 11);
    EXPECT_EQ(headlessCursorColumn(), 21);
    EXPECT_TRUE(headlessCursorVisible());
    call(0x0100, 0, 0x2000);
    EXPECT_FALSE(headlessCursorVisible());
}

TEST(VideoBios, ScrollWindowsWithFillAttribute) {
    headlessReset();
    for (int row = 1; row <= 5; ++row) put(row, 2, char('0' + row), 0x07);
    call(0x0601, 0x1E00, 0x0001, 0x0402);  // rows 0-4, columns 1-2, up one line
    EXPECT_EQ(headlessScreenRow(1)[1], '2');
    EXPECT_EQ(headlessScreenRow(4)[1], '5');
    EXPECT_EQ(headlessScreenRow(5)[1], ' ');
    EXPECT_EQ(headlessAttribute(5, 2), 0x1E);
    EXPECT_EQ(headlessAttribute(5, 4), 0x07);  // outside the window
    // The column now reads 2, 3, 4, 5, blank from the top. Two lines down makes it blank, blank,
    // 2, 3, 4, so the 5 is lost.
    call(0x0702, 0x7000, 0x0001, 0x0402);      // down two lines
    EXPECT_EQ(headlessScreenRow(3)[1], '2');
    EXPECT_EQ(headlessScreenRow(1)[1], ' ');
    EXPECT_EQ(headlessAttribute(1, 2), 0x70);
    // AL 0 clears; corners beyond the screen are clipped, never written.
    call(0x0600, 0x4700, 0x0000, 0xFFFF);
    EXPECT_EQ(headlessAttribute(25, 80), 0x47);
    EXPECT_EQ(videoMemory()[25 * 80 * 2 + 1], 0x07);  // row 26 untouched
    // Corners the wrong way round do nothing.
    call(0x0600, 0x1100, 0x0505, 0x0101);
    // Row 3, column 3 lies inside the area the swapped corners span, so its 0x47 from the clear
    // shows that nothing was filled.
    EXPECT_EQ(headlessAttribute(3, 3), 0x47);
}

TEST(VideoBios, FontsSwitchRowCounts) {
    struct Case {
        int terminalRows;
        int startRows, tallRows, shortRows;
    } cases[] = {
        {25, 25, 25, 25}, {24, 24, 24, 24},  // the 25-line mode is clipped to 24
        {50, 50, 50, 25},                    // started on a taller screen: the tall mode
        {43, 43, 43, 25}, {30, 30, 30, 25},
    };
    for (const auto& c : cases) {
        headlessReset(c.terminalRows);
        EXPECT_EQ(headlessScreenRows(), c.startRows) << c.terminalRows;
        EXPECT_EQ(biosDataArea()[BdaRowsMinusOne] + 1, c.startRows) << c.terminalRows;
        call(0x0003);
        EXPECT_EQ(headlessScreenRows(), c.shortRows) << c.terminalRows;
        // The 8-line font gives the tall mode: with 50 terminal rows the screen has 50 at the
        // start, 25 after the mode set, 50 here and 25 after 0x1114.
        call(0x1112);
        EXPECT_EQ(headlessScreenRows(), c.tallRows) << c.terminalRows;
        EXPECT_EQ(biosDataArea()[BdaRowsMinusOne] + 1, c.tallRows) << c.terminalRows;
        call(0x1114);
        EXPECT_EQ(headlessScreenRows(), c.shortRows) << c.terminalRows;
        call(0x1112);
        call(0x1111);
        EXPECT_EQ(headlessScreenRows(), c.shortRows) << c.terminalRows;
    }
}

TEST(VideoBios, TallModeFollowsResize) {
    headlessReset(50);
    EXPECT_FALSE(takeScreenResized());
    headlessResize(60);
    EXPECT_TRUE(takeScreenResized());
    EXPECT_FALSE(takeScreenResized());
    EXPECT_EQ(headlessScreenRows(), 60);
    // Out of the tall mode the screen has 25 rows, which a terminal of 24 cuts to 24.
    call(0x1114);
    headlessResize(24);
    EXPECT_EQ(headlessScreenRows(), 24);
    EXPECT_EQ(biosDataArea()[BdaRowsMinusOne], 23);
}

TEST(VideoBios, AdapterProbesAnswerAsAVga) {
    for (bool colour : {true, false}) {
        headlessReset(25, colour);
        Registers r = call(0x1C00, 0, 7);
        EXPECT_EQ(r.al(), 0x1C);
        r = call(0x1200, 0x0032);
        EXPECT_EQ(r.al(), 0x12);
        // CX goes in as 0xFFFF, so another value on return proves that the handler answered.
        r = call(0x1200, 0x0010, 0xFFFF);
        EXPECT_NE(r.cx, 0xFFFF);
        r = call(0x1A00);
        EXPECT_EQ(r.al(), 0x1A);
        EXPECT_EQ(r.bl(), colour ? 0x08 : 0x07);
    }
    EXPECT_EQ(readStatusPort() & 0x09, 0x09);
}

TEST(VideoBios, CursorShapesStayDistinguishable) {
    struct Case {
        uint16_t shape;
        bool tall, mono;
        CursorStyle style;
    } cases[] = {
        {0x0607, false, false, CursorStyle::Underline},  // overwrite
        {0x0507, false, false, CursorStyle::Bar},        // insert
        {0x0307, false, false, CursorStyle::Block},      // font code
        {0x0B0C, false, true, CursorStyle::Underline},  {0x090C, false, true, CursorStyle::Bar},
        {0x050C, false, true, CursorStyle::Block},      {0x0507, true, false, CursorStyle::Underline},
        {0x0307, true, false, CursorStyle::Bar},        {0x0107, true, false, CursorStyle::Block},
        {0x2000, false, false, CursorStyle::Hidden},    {0x2607, false, false, CursorStyle::Hidden},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cursorStyleOf(c.shape, c.tall, c.mono), c.style) << std::hex << c.shape << " tall " << c.tall;
}

}  // namespace

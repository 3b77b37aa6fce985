/*
 * Checks how a PC screen attribute becomes a terminal style. ansiColourOf is tested alone first,
 * then styleOfAttribute combines it with the number of colours the terminal has and with the
 * monochrome rules.
 */
#include <gtest/gtest.h>

#include "platform/cellStyle.h"

using namespace meridox;

namespace {

TEST(CellStyle, PcColoursInAnsiOrder) {
    // blue 1 -> ANSI 4, red 4 -> ANSI 1, brown 6 -> ANSI 3, bright keeps +8
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ansiColourOf(pc), expected[pc]) << pc;
}

TEST(CellStyle, AttributesOnEachKindOfTerminal) {
    // In 0x1E the low digit 14 is the foreground, giving 11, and the high digit 1 the background,
    // giving 4. With 8 colours the 11 becomes 3 plus bold. -1 means no colour is set.
    struct Case {
        uint8_t attr;
        int level;
        bool mono;
        int fg, bg;
        bool bold, underline, reverse, blink, invisible;
    } cases[] = {
        {0x1E, 16, false, 11, 4, false, false, false, false, false},  // yellow on blue
        {0x4F, 16, false, 15, 1, false, false, false, false, false},  // white on red
        {0x9E, 16, false, 11, 4, false, false, false, true, false},   // blink bit
        {0x1E, 8, false, 3, 4, true, false, false, false, false},     // bright by bold
        {0x07, 8, false, 7, 0, false, false, false, false, false},
        {0x07, 0, false, -1, -1, false, false, false, false, false},  // no colours: mono rules
        {0x01, 16, true, -1, -1, false, true, false, false, false},   // underline
        {0x09, 16, true, -1, -1, true, true, false, false, false},
        {0x0F, 16, true, -1, -1, true, false, false, false, false},
        {0x70, 16, true, -1, -1, false, false, true, false, false},
        {0x00, 16, true, -1, -1, false, false, false, false, true},
        {0xF0, 0, true, -1, -1, false, false, true, true, false},
    };
    for (const auto& c : cases) {
        const CellStyle s = styleOfAttribute(c.attr, c.level, c.mono);
        const auto label = ::testing::Message() << std::hex << int(c.attr) << " level " << std::dec << c.level;
        EXPECT_EQ(s.foreground, c.fg) << label;
        EXPECT_EQ(s.background, c.bg) << label;
        EXPECT_EQ(s.bold, c.bold) << label;
        EXPECT_EQ(s.underline, c.underline) << label;
        EXPECT_EQ(s.reverse, c.reverse) << label;
        EXPECT_EQ(s.blink, c.blink) << label;
        EXPECT_EQ(s.invisible, c.invisible) << label;
    }
}

}  // namespace

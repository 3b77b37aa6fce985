// How a PC attribute byte shows on a terminal: colours in the ANSI order,
// or the monochrome adapter's underline, bold and reverse.
#pragma once

#include <cstdint>

namespace meridox {

struct CellStyle {
    int foreground = 7;  // ANSI colour 0-15, or -1 for the terminal's default
    int background = 0;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool blink = false;
    bool invisible = false;  // shown as a blank
};

// colourLevel: 16 (16 foreground colours), 8 (bright ones by bold) or 0
// (no colours: the monochrome rules, as in mode 7).
CellStyle styleOfAttribute(uint8_t attribute, int colourLevel, bool monochrome);

// PC colour index -> ANSI colour index (the PC has blue at 1, ANSI red).
constexpr int ansiColourOf(int pc) {
    constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[pc & 7] + (pc & 8);
}

}  // namespace meridox

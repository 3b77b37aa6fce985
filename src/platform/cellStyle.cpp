#include "platform/cellStyle.h"

namespace meridox {

CellStyle styleOfAttribute(uint8_t attribute, int colourLevel, bool monochrome) {
    CellStyle s;
    s.blink = (attribute & 0x80) != 0;
    const int fg = attribute & 0x0F, bg = (attribute >> 4) & 7;
    if (monochrome || colourLevel == 0) {
        // The monochrome adapter: 01h underlines, 70h is reverse, a black
        // foreground on black is invisible, bit 3 is bright.
        s.foreground = s.background = -1;
        if (bg != 0) s.reverse = true;
        else if ((fg & 7) == 0) s.invisible = true;
        else if ((fg & 7) == 1) s.underline = true;
        s.bold = (fg & 8) != 0 && !s.invisible;
        return s;
    }
    s.background = ansiColourOf(bg);
    if (colourLevel >= 16) {
        s.foreground = ansiColourOf(fg);
    } else {
        s.foreground = ansiColourOf(fg & 7);
        s.bold = (fg & 8) != 0;
    }
    return s;
}

}  // namespace meridox

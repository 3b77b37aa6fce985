// The line record: one per text line, linked into the list of its text.
#pragma once

#include <cstdint>

#include "platform/farPointer.h"

namespace meridox {

constexpr uint16_t LineHasMarker = 0x8000;     // a marker points into the line
constexpr uint16_t LineInBlock = 0x4000;       // display only, refreshed in idle time
constexpr uint16_t LineStartsPage = 0x2000;    // set by pagination
constexpr uint16_t LineHasFontCodes = 0x1000;  // holds font codes, or not scanned yet
constexpr uint16_t PageNumberMask = 0x0FFF;

constexpr int MaxLineCells = 999;

// Records are 16 bytes and lie on 16-byte boundaries: the low bits of the
// links are free for a few bits of the record itself (font state, storage),
// which the functions below read and set.
struct Line {
    TaggedFarPointer<Line, 4> next;  // the following line of the text; null at the last (line store);
                                     // tag: bit 0 storage, bits 1-3 font state bits 1-3
    TaggedFarPointer<Line, 4> prev;  // the line before; null at the first; tag: font state bits 4-7
    FarPointer<uint8_t> text;        // cells 1..capacity; cell 0 is never touched (line store)
    uint16_t flags = 0;              // LineHasMarker, LineInBlock, LineStartsPage, LineHasFontCodes, page number
    int16_t capacity = 0;            // 1..999
};
static_assert(sizeof(Line) == 16, "a line record is 16 bytes");

// The font classes active at the line start (bits 1..7), kept by the
// background pass and by typing.
inline uint8_t fontStateOf(const Line* line) { return uint8_t((line->next.tag() & 0x0E) | (line->prev.tag() << 4)); }
inline void setFontState(Line* line, uint8_t state) {
    line->next.setTag((line->next.tag() & 0x01) | (state & 0x0E));
    line->prev.setTag(uint32_t(state) >> 4);
}

// Font classes: the control characters that switch print fonts.
// 1 bold, 2 double strike, 3 underline, 4 superscript, 5 subscript,
// 6 condensed, 7 italic; 8 = ordinary character.
constexpr int OrdinaryClass = 8;
// The control character of each font class.
constexpr uint8_t FontCodeBold = 0x02;         // Ctrl-B
constexpr uint8_t FontCodeDouble = 0x04;       // Ctrl-D
constexpr uint8_t FontCodeUnderline = 0x13;    // Ctrl-S
constexpr uint8_t FontCodeSuperscript = 0x14;  // Ctrl-T
constexpr uint8_t FontCodeSubscript = 0x16;    // Ctrl-V
constexpr uint8_t FontCodeCondensed = 0x01;    // Ctrl-A
constexpr uint8_t FontCodeItalic = 0x0E;       // Ctrl-N
extern const uint8_t fontClassOf[256];

// The index of the last non-blank cell; trailing blanks never count.
inline int lineLength(const Line* line) {
    int n = line->capacity;
    while (n > 0 && line->text[n] == ' ') --n;
    return n;
}
inline int pageNumberOf(const Line* line) { return line->flags & PageNumberMask; }
inline bool isFontControl(uint8_t ch) { return fontClassOf[ch] != OrdinaryClass; }

}  // namespace meridox

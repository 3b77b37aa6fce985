#include "screen/pastedText.h"

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/hostNames.h"

namespace meridox {

namespace {

constexpr int BeepHertz = 880;
constexpr int BeepMilliseconds = 100;

}  // namespace

int cp437CellOf(char32_t c) {
    switch (c) {               // what a German keyboard types for the letters code page 437 shows
    case 0x03B2: return 0xE1;  // β for ß's cell
    case 0x03BC: return 0xE6;  // μ for µ's cell
    case 0x2126: return 0xEA;  // Ω (ohm) for Ω
    default: break;
    }
    const int b = cp437FormOf(c);
    return b > 0 ? b : -1;
}

PastedCells pastedCells(std::string_view utf8, const CellOfCharacter& cellOf) {
    PastedCells out;
    out.cells.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b = uint8_t(utf8[i]);
        if (b == '\r' || b == '\n') {
            ++i;
            if (b == '\r' && i < utf8.size() && utf8[i] == '\n') ++i;
            out.cells.push_back('\n');
            continue;
        }
        if (b < 0x80) {
            ++i;
            if (b == '\t' || (b >= 0x20 && b != 0x7F)) out.cells.push_back(char(b));
            else ++out.dropped;
            continue;
        }
        const size_t start = i;
        const long c = decodeUtf8(utf8, i);
        if (c >= 0x80 && !cellOf) {
            out.cells.append(utf8.substr(start, i - start));
            continue;
        }
        const int cell = c >= 0x80 ? cellOf(char32_t(c)) : -1;
        // The glyphs on tab, line feed and carriage return (○ ◙ ♪) would
        // shape lines: no text holds them.
        if (cell > 0 && cell <= 0xFF && cell != '\t' && cell != '\n' && cell != '\r') out.cells.push_back(char(cell));
        else ++out.dropped;
    }
    return out;
}

void beepForPaste() { soundTone(BeepHertz, BeepMilliseconds); }

}  // namespace meridox

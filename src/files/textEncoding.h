// UTF-8 texts: a file is held in code page 437 cells and written back in
// UTF-8 when it is valid UTF-8 with at least one character beyond ASCII and
// every such character has a cell of its own: one at 80h or above, or a
// glyph cell (utf8TextGlyphCell: § for 15h, → for 1Ah ...), whose control
// byte the file then may not hold. Then decoding and encoding are exact
// inverses, so an unchanged text goes back to the disk as it came.
#pragma once

#include <cstdint>

namespace meridox {

// What decoding one buffer load found.
struct Utf8Decoding {
    int cells = 0;           // cells now at the front of the bytes
    int consumed = 0;        // bytes those cells came from
    bool rejected = false;   // the byte at `consumed` rules the file out
    bool converted = false;  // a character beyond ASCII was decoded
};

// Decodes bytes[0..count) in place, front to back. Stops at the first byte
// that rules the file out (invalid UTF-8, a character without a cell, or
// the control byte of a glyph cell),
// or before a sequence cut off by the end of the bytes (then consumed <
// count and nothing is rejected: more bytes may complete it).
Utf8Decoding decodeUtf8Cells(uint8_t* bytes, int count);
// Whether decoding may use the processor's vector instructions where it has
// them (the result is the same; tests compare the two ways).
extern bool utf8Simd;

// The cell (80h..FFh or a glyph cell) of a character beyond ASCII, 0 when
// it has none.
uint8_t utf8TextCellOf(char32_t c);

// UTF-8 bytes of cells[0..count): a cell below 80h but a glyph cell is its
// own byte.
int utf8LengthOfCells(const uint8_t* cells, int count);
// Writes the UTF-8 form of cells[0..count) to out; returns the bytes.
int encodeUtf8Cells(const uint8_t* cells, int count, uint8_t* out);
// The most bytes one cell can take.
constexpr int MaxUtf8BytesPerCell = 3;

}  // namespace meridox

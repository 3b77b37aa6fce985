// UTF-8 texts: a file is held in cells and written back in UTF-8 when it
// is valid UTF-8 and its characters beyond ASCII fit the cells of a table
// of its own (core/cellTable.h), which decoding builds as they come: every
// character a cell, at most 128 different ones, each one column wide.
// Decoding and encoding through the same table are exact inverses, so an
// unchanged text goes back to the disk as it came.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/cellTable.h"

namespace meridox {

// What decoding one buffer load found.
struct Utf8Decoding {
    int cells = 0;           // cells now at the front of the bytes
    int consumed = 0;        // bytes those cells came from
    bool rejected = false;   // the byte at `consumed` rules the file out ...
    bool invalid = false;    // ... because it is no UTF-8 there (else: a character without a cell)
    bool converted = false;  // a character beyond ASCII was decoded
};

// The table of one file as decoding builds it.
struct Utf8Decoder {
    CellTable table = freshCellTable();
    // By code point below 10000h: the cell decoded for it so far, 0 none.
    std::vector<uint8_t> cells = std::vector<uint8_t>(0x10000);
    uint32_t changes = 0;  // counts new entries in cells
};

// Decodes bytes[0..count) in place, front to back, giving new characters
// cells of the decoder's table. Stops at the first byte that rules the
// file out (invalid UTF-8, a control byte no UTF-8 text holds, or a
// character no cell can stand for), or before a sequence cut off by the
// end of the bytes (then consumed < count and nothing is rejected: more
// bytes may complete it).
Utf8Decoding decodeUtf8Cells(Utf8Decoder& decoder, uint8_t* bytes, int count);
// The ways decoding can go: byte by byte, or 32 (AVX2) or 64 (AVX-512
// with byte permutes and compression) bytes at a time. They decide alike;
// tests compare them.
enum class Utf8Way { Bytewise, Vector32, Vector64 };
// Whether this processor has the instructions of the way.
bool utf8WayAvailable(Utf8Way way);
// The widest way decoding may take, where the processor has it (tests
// narrow it).
extern Utf8Way utf8WidestWay;

// The UTF-8 forms of a table's cells from 80h on: length, bytes.
struct Utf8Forms {
    std::array<std::array<uint8_t, 4>, HighCells> forms{};
};
Utf8Forms utf8FormsOf(const CellTable& table);
// UTF-8 bytes of cells[0..count): a cell below 80h is its own byte.
int utf8LengthOfCells(const uint8_t* cells, int count, const Utf8Forms& forms);
// Writes the UTF-8 form of cells[0..count) to out; returns the bytes.
int encodeUtf8Cells(const uint8_t* cells, int count, uint8_t* out, const Utf8Forms& forms);
// The most bytes one cell can take (cell characters lie below 10000h).
constexpr int MaxUtf8BytesPerCell = 3;

}  // namespace meridox

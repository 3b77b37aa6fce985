#include "files/textEncoding.h"

#include <array>
#include <cstring>

#include "platform/cp437.h"

namespace {

// Every character of 80h..FFh lies below U+0800 (two UTF-8 bytes) or in
// U+2000..U+25FF (three bytes), so two direct tables answer every lookup.
constexpr char32_t ThreeByteFirst = 0x2000;
constexpr char32_t ThreeByteEnd = 0x2600;

struct CellTables {
    std::array<uint8_t, 0x800> twoByte{};                             // by code point
    std::array<uint8_t, ThreeByteEnd - ThreeByteFirst> threeByte{};   // by code point - 2000h
    std::array<std::array<uint8_t, 4>, 128> forms{};                  // cell - 80h: length, bytes
};

constexpr CellTables buildTables() {
    CellTables t;
    for (int cell = 0x80; cell < 0x100; ++cell) {
        const char32_t c = cp437ToUnicode[size_t(cell)];
        auto& form = t.forms[size_t(cell - 0x80)];
        if (c < 0x800) {
            t.twoByte[c] = uint8_t(cell);
            form = {2, uint8_t(0xC0 | (c >> 6)), uint8_t(0x80 | (c & 0x3F)), 0};
        } else if (c >= ThreeByteFirst && c < ThreeByteEnd) {
            t.threeByte[c - ThreeByteFirst] = uint8_t(cell);
            form = {3, uint8_t(0xE0 | (c >> 12)), uint8_t(0x80 | ((c >> 6) & 0x3F)), uint8_t(0x80 | (c & 0x3F))};
        } else {
            throw "a cell outside the two tables";
        }
    }
    return t;
}

constexpr CellTables tables = buildTables();

// The cells 80h..FFh stand for 128 different characters: decoding and
// encoding undo each other.
constexpr bool tablesAreInverse() {
    for (int cell = 0x80; cell < 0x100; ++cell) {
        const char32_t c = cp437ToUnicode[size_t(cell)];
        const uint8_t back = c < 0x800 ? tables.twoByte[c] : tables.threeByte[c - ThreeByteFirst];
        if (back != cell) return false;
    }
    return true;
}
static_assert(tablesAreInverse());

constexpr uint64_t HighBits = 0x8080808080808080ull;

bool continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The end of the ASCII run that starts at from, eight bytes at a time.
int asciiRunEnd(const uint8_t* bytes, int from, int count) {
    int i = from;
    while (i + 8 <= count) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if (word & HighBits) break;
        i += 8;
    }
    while (i < count && bytes[i] < 0x80) ++i;
    return i;
}

}  // namespace

uint8_t utf8TextCellOf(char32_t c) {
    if (c < 0x80) return 0;
    if (c < 0x800) return tables.twoByte[c];
    if (c >= ThreeByteFirst && c < ThreeByteEnd) return tables.threeByte[c - ThreeByteFirst];
    return 0;
}

Utf8Decoding decodeUtf8Cells(uint8_t* bytes, int count) {
    Utf8Decoding d;
    int r = 0;  // next byte to read
    int w = 0;  // next cell to write; w <= r
    while (r < count) {
        const int run = asciiRunEnd(bytes, r, count);
        if (run > r) {
            if (w != r) std::memmove(bytes + w, bytes + r, size_t(run - r));
            w += run - r;
            r = run;
            if (r == count) break;
        }
        const uint8_t b0 = bytes[r];
        // C0 and C1 only start overlong forms; F0 and above start characters
        // beyond U+FFFF, which no cell stands for.
        if (b0 < 0xC2 || b0 > 0xEF) {
            d.rejected = true;
            break;
        }
        const int length = b0 < 0xE0 ? 2 : 3;
        if (r + length > count) {
            // Cut by the end of the bytes: valid so far, the rest may follow.
            for (int k = r + 1; k < count; ++k)
                if (!continuation(bytes[k])) d.rejected = true;
            break;
        }
        const uint8_t b1 = bytes[r + 1];
        uint8_t cell = 0;
        if (length == 2) {
            if (continuation(b1)) cell = tables.twoByte[(char32_t(b0 & 0x1F) << 6) | (b1 & 0x3F)];
        } else {
            const uint8_t b2 = bytes[r + 2];
            if (continuation(b1) && continuation(b2)) {
                // Overlong forms and surrogates fall outside the table's range.
                const char32_t c = (char32_t(b0 & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | (b2 & 0x3F);
                if (c >= ThreeByteFirst && c < ThreeByteEnd) cell = tables.threeByte[c - ThreeByteFirst];
            }
        }
        if (cell == 0) {
            d.rejected = true;
            break;
        }
        bytes[w++] = cell;
        r += length;
        d.converted = true;
    }
    d.cells = w;
    d.consumed = r;
    return d;
}

int utf8LengthOfCells(const uint8_t* cells, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) n += cells[i] < 0x80 ? 1 : tables.forms[cells[i] - 0x80][0];
    return n;
}

int encodeUtf8Cells(const uint8_t* cells, int count, uint8_t* out) {
    int n = 0;
    int i = 0;
    while (i < count) {
        const int run = asciiRunEnd(cells, i, count);
        if (run > i) {
            std::memcpy(out + n, cells + i, size_t(run - i));
            n += run - i;
            i = run;
            if (i == count) break;
        }
        const auto& form = tables.forms[cells[i++] - 0x80];
        out[n++] = form[1];
        out[n++] = form[2];
        if (form[0] == 3) out[n++] = form[3];
    }
    return n;
}

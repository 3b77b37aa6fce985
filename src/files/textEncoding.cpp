#include "files/textEncoding.h"

#include <array>
#include <bit>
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

// Copies the ASCII run at the start of src[0..count) to dst, eight bytes
// at a time, and returns its length. dst may lie before src in the same
// buffer: every word is loaded before it is stored. With spare, the word
// that holds the run's end is stored whole: the bytes behind the run may be
// overwritten.
inline int copyAsciiRun(const uint8_t* src, uint8_t* dst, int count, bool spare) {
    int i = 0;
    if (dst == src) {
        // Nothing to move: only the end of the run is looked for, sixteen
        // bytes at a time.
        while (i + 16 <= count) {
            uint64_t words[2];
            std::memcpy(words, src + i, 16);
            if ((words[0] | words[1]) & HighBits) break;
            i += 16;
        }
    }
    while (i + 8 <= count) {
        uint64_t word;
        std::memcpy(&word, src + i, 8);
        if (const uint64_t high = word & HighBits) {
            if constexpr (std::endian::native == std::endian::little) {
                // The bytes in front of the first one with bit 7 set.
                const int end = i + std::countr_zero(high) / 8;
                if (spare) std::memcpy(dst + i, &word, 8);
                else
                    for (; i < end; ++i) dst[i] = src[i];
                return end;
            }
            break;
        }
        std::memcpy(dst + i, &word, 8);
        i += 8;
    }
    while (i < count && src[i] < 0x80) {
        dst[i] = src[i];
        ++i;
    }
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
        // Eight cells behind: a whole word stored never reaches unread bytes.
        const int run = copyAsciiRun(bytes + r, bytes + w, count - r, r - w >= 8);
        w += run;
        r += run;
        if (r == count) break;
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
        // The output of the cells still to come covers a whole word.
        const int run = copyAsciiRun(cells + i, out + n, count - i, true);
        n += run;
        i += run;
        if (i == count) break;
        const auto& form = tables.forms[cells[i++] - 0x80];
        out[n++] = form[1];
        out[n++] = form[2];
        if (form[0] == 3) out[n++] = form[3];
    }
    return n;
}

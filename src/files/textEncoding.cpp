#include "files/textEncoding.h"

#include <array>
#include <bit>
#include <cstring>
#include <immintrin.h>

#include "platform/cp437.h"

namespace meridox {

bool utf8Simd = true;

namespace {

// Every character of a cell from 80h on and of a glyph cell (§, ¶, the
// arrows, ☺ ... ⌂) lies below U+0800 (two UTF-8 bytes) or in U+2000..U+26FF
// (three bytes), so two direct tables answer every lookup.
constexpr char32_t ThreeByteFirst = 0x2000;
constexpr char32_t ThreeByteEnd = 0x2700;

// The cells a UTF-8 text holds as their own bytes: ASCII and the control
// bytes texts keep.
constexpr bool ownByteCell(int cell) { return cell < 0x80 && !utf8TextGlyphCell(uint8_t(cell)); }

struct CellTables {
    std::array<uint8_t, 0x800> twoByte{};                             // by code point
    std::array<uint8_t, ThreeByteEnd - ThreeByteFirst> threeByte{};   // by code point - 2000h
    std::array<std::array<uint8_t, 4>, 256> forms{};                  // by cell: length, bytes
};

constexpr CellTables buildTables() {
    CellTables t;
    for (int cell = 0; cell < 0x100; ++cell) {
        auto& form = t.forms[size_t(cell)];
        if (ownByteCell(cell)) {
            form = {1, uint8_t(cell), 0, 0};
            continue;
        }
        const char32_t c = cp437ToUnicode[size_t(cell)];
        if (c >= 0x80 && c < 0x800) {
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

// The cells that are not their own bytes stand for as many different
// characters: decoding and encoding undo each other.
constexpr bool tablesAreInverse() {
    for (int cell = 0; cell < 0x100; ++cell) {
        if (ownByteCell(cell)) continue;
        const char32_t c = cp437ToUnicode[size_t(cell)];
        const uint8_t back = c < 0x800 ? tables.twoByte[c] : tables.threeByte[c - ThreeByteFirst];
        if (back != cell) return false;
    }
    return true;
}
static_assert(tablesAreInverse());

constexpr uint64_t HighBits = 0x8080808080808080ull;
constexpr uint64_t Ones = 0x0101010101010101ull;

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

// The control bytes of the glyph cells, by byte.
constexpr std::array<bool, 256> glyphControls = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) t[size_t(b)] = utf8TextGlyphCell(uint8_t(b));
    return t;
}();

// Where the first byte of bytes[0..count) lies that is a glyph cell's
// control byte (a control byte texts do not keep, or 7Fh), else count.
// Words without a byte below 20h or 7Fh are passed at once; the rest
// (mostly line ends and tabs) are looked at byte by byte.
inline int firstGlyphControlScalar(const uint8_t* bytes, int count, int i) {
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        const uint64_t del = word ^ (0x7F * Ones);
        if ((((word - 0x20 * Ones) & ~word) | ((del - Ones) & ~del)) & HighBits)
            for (int k = 0; k < 8; ++k)
                if (glyphControls[bytes[i + k]]) return i + k;
    }
    for (; i < count; ++i)
        if (glyphControls[bytes[i]]) return i;
    return count;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same, thirty-two bytes at a time.
[[gnu::target("avx2")]] int firstGlyphControlAvx2(const uint8_t* bytes, int count) {
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const __m256i below20 = _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(0x1F)), v);
        __m256i kept = _mm256_cmpeq_epi8(v, _mm256_setzero_si256());
        for (const char keptByte : {'\t', '\n', '\f', '\r', '\x1B'})
            kept = _mm256_or_si256(kept, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(keptByte)));
        const __m256i glyphs =
            _mm256_or_si256(_mm256_andnot_si256(kept, below20), _mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x7F)));
        if (const auto found = uint32_t(_mm256_movemask_epi8(glyphs))) return i + std::countr_zero(found);
    }
    return firstGlyphControlScalar(bytes, count, i);
}
#endif

int firstGlyphControl(const uint8_t* bytes, int count) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && utf8Simd) return firstGlyphControlAvx2(bytes, count);
#endif
    return firstGlyphControlScalar(bytes, count, 0);
}

}  // namespace


uint8_t utf8TextCellOf(char32_t c) {
    if (c < 0x80) return 0;
    if (c < 0x800) return tables.twoByte[c];
    if (c >= ThreeByteFirst && c < ThreeByteEnd) return tables.threeByte[c - ThreeByteFirst];
    return 0;
}

namespace {

// One step of decoding at r: the ASCII run there and the character behind
// it. False when decoding stops (the end, a rejected byte, a cut sequence).
inline bool decodeStep(uint8_t* bytes, int count, int& r, int& w, Utf8Decoding& d) {
    // Eight cells behind: a whole word stored never reaches unread bytes.
    const int run = copyAsciiRun(bytes + r, bytes + w, count - r, r - w >= 8);
    w += run;
    r += run;
    if (r == count) return false;
    const uint8_t b0 = bytes[r];
    // A control byte that a glyph cell stands for is no character of a
    // UTF-8 text. C0 and C1 only start overlong forms; F0 and above start
    // characters beyond U+FFFF, which no cell stands for.
    if (b0 < 0xC2 || b0 > 0xEF) {
        d.rejected = true;
        return false;
    }
    const int length = b0 < 0xE0 ? 2 : 3;
    if (r + length > count) {
        // Cut by the end of the bytes: valid so far, the rest may follow.
        for (int k = r + 1; k < count; ++k)
            if (!continuation(bytes[k])) d.rejected = true;
        return false;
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
        return false;
    }
    bytes[w++] = cell;
    r += length;
    d.converted = true;
    return true;
}

void decodeScalar(uint8_t* bytes, int count, int& readAt, int& writeAt, Utf8Decoding& d) {
    int r = readAt;
    int w = writeAt;
    Utf8Decoding found = d;
    while (r < count && decodeStep(bytes, count, r, w, found)) {
    }
    readAt = r;
    writeAt = w;
    d = found;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MERIDOX_AVX2_DECODER 1

// Thirty-two bytes at a time, for texts whose characters beyond ASCII are
// all in U+0080..U+00FF (two bytes, C2h or C3h and a continuation): that is
// every umlaut and the sharp s. The characters' cells come from table
// lookups in registers, and the lead bytes are squeezed out with shuffles.
// A block with anything else takes the byte-wise step instead, which
// decides exactly as always.
struct Latin1Tables {
    alignas(16) std::array<std::array<uint8_t, 16>, 8> cells{};     // by high nibble 8..F, low nibble
    alignas(16) std::array<std::array<uint8_t, 8>, 256> squeeze{};  // by lead mask of 8 bytes
    std::array<uint8_t, 256> kept{};                                 // bytes left of 8
};

constexpr Latin1Tables buildLatin1Tables() {
    Latin1Tables t;
    for (int c = 0x80; c < 0x100; ++c) t.cells[size_t((c >> 4) - 8)][size_t(c & 15)] = tables.twoByte[size_t(c)];
    for (int mask = 0; mask < 256; ++mask) {
        int n = 0;
        for (int i = 0; i < 8; ++i)
            if (!(mask & (1 << i))) t.squeeze[size_t(mask)][size_t(n++)] = uint8_t(i);
        for (int i = n; i < 8; ++i) t.squeeze[size_t(mask)][size_t(i)] = 0x80;  // a zero byte
        t.kept[size_t(mask)] = uint8_t(n);
    }
    return t;
}

constexpr Latin1Tables latin1 = buildLatin1Tables();


// Stores the bytes of eight that are no lead bytes at out; returns how many.
[[gnu::target("avx2")]] inline int squeezeEight(__m128i eight, int leads, uint8_t* out) {
    const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(latin1.squeeze[size_t(leads)].data()));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(eight, order));
    return latin1.kept[size_t(leads)];
}

[[gnu::target("avx2")]] void decodeAvx2(uint8_t* bytes, int count, int& readAt, int& writeAt, Utf8Decoding& d) {
    // Kept in registers: stores into the bytes could otherwise change them.
    int r = readAt;
    int w = writeAt;
    Utf8Decoding found = d;
    const __m256i lowNibbles = _mm256_set1_epi8(0x0F);
    __m256i cellTables[8];
    for (size_t n = 0; n < 8; ++n)
        cellTables[n] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(latin1.cells[n].data())));
    while (r < count) {
        if (r + 32 <= count) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + r));
            const auto high = uint32_t(_mm256_movemask_epi8(v));
            const __m256i leadByte =
                _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(char(0xFE))), _mm256_set1_epi8(char(0xC2)));
            const __m256i contByte =
                _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(char(0xC0))), _mm256_set1_epi8(char(0x80)));
            const auto leads = uint32_t(_mm256_movemask_epi8(leadByte));
            const auto conts = uint32_t(_mm256_movemask_epi8(contByte));
            // Every high byte a lead or a continuation, each lead followed by
            // a continuation and each continuation behind a lead, none cut.
            // ASCII runs and a character alone are quicker the byte-wise way.
            const bool several = (leads & (leads - 1)) != 0;
            if (several && (leads | conts) == high && (leads << 1) == conts && !(leads >> 31)) {
                // The byte in front of each, across the halves of the register;
                // a continuation behind C3h stands for 40h more.
                const __m256i before = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
                const __m256i afterC3 = _mm256_cmpeq_epi8(before, _mm256_set1_epi8(char(0xC3)));
                const __m256i code = _mm256_add_epi8(v, _mm256_and_si256(afterC3, _mm256_set1_epi8(0x40)));
                const __m256i low = _mm256_and_si256(code, lowNibbles);
                const __m256i nibble = _mm256_and_si256(_mm256_srli_epi16(code, 4), lowNibbles);
                __m256i cells = _mm256_setzero_si256();
                for (size_t n = 0; n < 8; ++n) {
                    const __m256i here = _mm256_cmpeq_epi8(nibble, _mm256_set1_epi8(char(8 + n)));
                    cells = _mm256_or_si256(cells, _mm256_and_si256(here, _mm256_shuffle_epi8(cellTables[n], low)));
                }
                // A character without a cell rules the file out: the byte-wise
                // step says where.
                const auto noCell = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(cells, _mm256_setzero_si256()))) & conts;
                if (noCell == 0) {
                    const __m256i out = _mm256_blendv_epi8(v, cells, contByte);
                    const __m128i front = _mm256_castsi256_si128(out);
                    const __m128i back = _mm256_extracti128_si256(out, 1);
                    // Every store stays below r + 32: nothing unread is reached.
                    int n = w;
                    n += squeezeEight(front, int(leads & 0xFF), bytes + n);
                    n += squeezeEight(_mm_srli_si128(front, 8), int((leads >> 8) & 0xFF), bytes + n);
                    n += squeezeEight(back, int((leads >> 16) & 0xFF), bytes + n);
                    n += squeezeEight(_mm_srli_si128(back, 8), int(leads >> 24), bytes + n);
                    w = n;
                    r += 32;
                    found.converted = true;
                    continue;
                }
            }
        }
        if (!decodeStep(bytes, count, r, w, found)) break;
    }
    readAt = r;
    writeAt = w;
    d = found;
}
#endif

}  // namespace

Utf8Decoding decodeUtf8Cells(uint8_t* bytes, int count) {
    Utf8Decoding d;
    int r = 0;  // next byte to read
    int w = 0;  // next cell to write; w <= r
    // The control byte of a glyph cell rules the file out: decoding ends
    // in front of it.
    const int end = firstGlyphControl(bytes, count);
    if (end < count) d.rejected = true;
    count = end;
#ifdef MERIDOX_AVX2_DECODER
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && utf8Simd) decodeAvx2(bytes, count, r, w, d);
    else decodeScalar(bytes, count, r, w, d);
#else
    decodeScalar(bytes, count, r, w, d);
#endif
    d.cells = w;
    d.consumed = r;
    return d;
}

int utf8LengthOfCells(const uint8_t* cells, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) n += tables.forms[cells[i]][0];
    return n;
}

int encodeUtf8Cells(const uint8_t* cells, int count, uint8_t* out) {
    int n = 0;
    int i = 0;
    // The next glyph cell: an ASCII run stops in front of it.
    int glyph = firstGlyphControl(cells, count);
    while (i < count) {
        // The output of the cells still to come covers a whole word.
        const int run = copyAsciiRun(cells + i, out + n, glyph - i, true);
        n += run;
        i += run;
        if (i == count) break;
        // A cell from 80h on, or the glyph cell.
        if (i == glyph) glyph = i + 1 + firstGlyphControl(cells + i + 1, count - i - 1);
        const auto& form = tables.forms[cells[i++]];
        out[n++] = form[1];
        out[n++] = form[2];
        if (form[0] == 3) out[n++] = form[3];
    }
    return n;
}

}  // namespace meridox

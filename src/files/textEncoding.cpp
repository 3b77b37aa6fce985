#include "files/textEncoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <immintrin.h>

#include "platform/characters.h"
#include "platform/cp437.h"

namespace meridox {

namespace {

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

bool utf8Simd = true;

namespace {

constexpr uint64_t Ones = 0x0101010101010101ull;

// The control bytes no UTF-8 text holds, by byte.
constexpr std::array<bool, 256> foreignControls = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) t[size_t(b)] = !utf8TextKeepsControl(uint8_t(b));
    for (int b = FirstHighCell; b < 256; ++b) t[size_t(b)] = false;
    return t;
}();

// Where the first control byte lies that no UTF-8 text holds, from i on;
// count when there is none. Words without a byte below 20h or 7Fh are
// passed at once; the rest (mostly line ends and tabs) byte by byte.
inline int firstForeignControlScalar(const uint8_t* bytes, int count, int i) {
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        const uint64_t del = word ^ (0x7F * Ones);
        if ((((word - 0x20 * Ones) & ~word) | ((del - Ones) & ~del)) & HighBits)
            for (int k = 0; k < 8; ++k)
                if (foreignControls[bytes[i + k]]) return i + k;
    }
    for (; i < count; ++i)
        if (foreignControls[bytes[i]]) return i;
    return count;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same, thirty-two bytes at a time: the bytes below 20h looked up by
// their low nibble in the table of their half, and 7Fh.
[[gnu::target("avx2")]] int firstForeignControlAvx2(const uint8_t* bytes, int count) {
    alignas(16) static const std::array<std::array<uint8_t, 16>, 2> halves = [] {
        std::array<std::array<uint8_t, 16>, 2> t{};
        for (int b = 0; b < 0x20; ++b) t[size_t(b >> 4)][size_t(b & 15)] = foreignControls[size_t(b)] ? 0xFF : 0;
        return t;
    }();
    const __m256i lowHalf =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(halves[0].data())));
    const __m256i highHalf =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(halves[1].data())));
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const __m256i below20 = _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(0x1F)), v);
        const __m256i nibble = _mm256_and_si256(v, _mm256_set1_epi8(0x0F));
        const __m256i inHighHalf =
            _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(0x10)), _mm256_set1_epi8(0x10));
        const __m256i looked =
            _mm256_blendv_epi8(_mm256_shuffle_epi8(lowHalf, nibble), _mm256_shuffle_epi8(highHalf, nibble), inHighHalf);
        const __m256i foreign =
            _mm256_or_si256(_mm256_and_si256(below20, looked), _mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x7F)));
        if (const auto found = uint32_t(_mm256_movemask_epi8(foreign))) return i + std::countr_zero(found);
    }
    return firstForeignControlScalar(bytes, count, i);
}
#endif

int firstForeignControl(const uint8_t* bytes, int count) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && utf8Simd) return firstForeignControlAvx2(bytes, count);
#endif
    return firstForeignControlScalar(bytes, count, 0);
}

// The cell for a character met for the first time: its cell in the table
// (settled now), or a new one. 0 when the character has none.
uint8_t newCellFor(Utf8Decoder& decoder, char32_t c) {
    char32_t replaced = 0;
    const int cell = holdCharacter(decoder.table, c, &replaced);
    if (cell < 0) return 0;
    if (replaced != 0 && replaced < decoder.cells.size()) decoder.cells[replaced] = 0;
    decoder.cells[c] = uint8_t(cell);
    ++decoder.changes;
    return uint8_t(cell);
}

// The cell of a decoded character stored at w; false (rejected) when no
// cell can stand for it.
// cells is the decoder's, held apart: stores into the bytes could
// otherwise change where it lies, for all the compiler knows.
[[gnu::always_inline]] inline bool placeCell(Utf8Decoder& decoder, const uint8_t* cells, char32_t c, uint8_t* bytes,
                                             int& w, Utf8Decoding& d) {
    constexpr char32_t Looked = 0x10000;  // the code points the decoder's cells cover
    uint8_t cell = c < Looked ? cells[c] : 0;
    if (cell == 0 && c < Looked) cell = newCellFor(decoder, c);
    if (cell == 0) {
        d.rejected = true;
        return false;
    }
    bytes[w++] = cell;
    d.converted = true;
    return true;
}

// Any character at r, every rule looked at: cut sequences, overlong forms,
// surrogates, four bytes.
[[gnu::noinline]] bool decodeAnyCharacter(Utf8Decoder& decoder, uint8_t* bytes, int count, int& r, int& w,
                                          Utf8Decoding& d) {
    const uint8_t b0 = bytes[r];
    // C0 and C1 only start overlong forms, F5 and above nothing.
    if (b0 < 0xC2 || b0 > 0xF4) {
        d.rejected = d.invalid = true;
        return false;
    }
    const int length = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    if (r + length > count) {
        // Cut by the end of the bytes: valid so far, the rest may follow.
        for (int k = r + 1; k < count; ++k)
            if (!continuation(bytes[k])) d.rejected = d.invalid = true;
        return false;
    }
    char32_t c = b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if (!continuation(bytes[r + k])) {
            d.rejected = d.invalid = true;
            return false;
        }
        c = (c << 6) | (bytes[r + k] & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no UTF-8.
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        d.rejected = d.invalid = true;
        return false;
    }
    if (!placeCell(decoder, decoder.cells.data(), c, bytes, w, d)) return false;
    r += length;
    return true;
}

// One step of decoding at r: the ASCII run there and the character behind
// it. False when decoding stops (the end, a rejected byte, a cut sequence).
[[gnu::always_inline]] inline bool decodeStep(Utf8Decoder& decoder, const uint8_t* cells, uint8_t* bytes, int count,
                                              int& r, int& w, Utf8Decoding& d) {
    // Eight cells behind: a whole word stored never reaches unread bytes.
    const int run = copyAsciiRun(bytes + r, bytes + w, count - r, r - w >= 8);
    w += run;
    r += run;
    if (r == count) return false;
    // The common characters at once: two bytes, and three that can be
    // neither overlong nor surrogates (E1h..ECh, EEh, EFh).
    const uint8_t* p = bytes + r;
    const uint8_t b0 = p[0];
    if (b0 >= 0xC2 && b0 <= 0xDF && r + 2 <= count && continuation(p[1])) {
        if (!placeCell(decoder, cells, (char32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F), bytes, w, d)) return false;
        r += 2;
        return true;
    }
    if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED && r + 3 <= count && continuation(p[1]) && continuation(p[2])) {
        const char32_t c = (char32_t(b0 & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (!placeCell(decoder, cells, c, bytes, w, d)) return false;
        r += 3;
        return true;
    }
    return decodeAnyCharacter(decoder, bytes, count, r, w, d);
}

void decodeScalar(Utf8Decoder& decoder, uint8_t* bytes, int count, int& readAt, int& writeAt, Utf8Decoding& d) {
    int r = readAt;
    int w = writeAt;
    Utf8Decoding found = d;
    const uint8_t* cells = decoder.cells.data();
    while (r < count && decodeStep(decoder, cells, bytes, count, r, w, found)) {}
    readAt = r;
    writeAt = w;
    d = found;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MERIDOX_AVX2_DECODER 1

// Thirty-two bytes at a time, for texts whose characters beyond ASCII are
// all in U+0080..U+00FF (two bytes, C2h or C3h and a continuation): that is
// every umlaut and the sharp s. The characters' cells come from lookups in
// registers, loaded from the decoder's cells of U+0080..U+00FF (again when
// they changed), and the lead bytes are squeezed out with shuffles. A block
// with anything else, or with a character met for the first time, takes the
// byte-wise step instead, which decides exactly as always.
struct Latin1Tables {
    alignas(16) std::array<std::array<uint8_t, 8>, 256> squeeze{};  // by lead mask of 8 bytes
    std::array<uint8_t, 256> kept{};                                // bytes left of 8
};

constexpr Latin1Tables buildLatin1Tables() {
    Latin1Tables t;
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

// The cells of 16 consecutive code points from the decoder's, as a
// register for lookups by their low nibble.
[[gnu::target("avx2")]] inline __m256i cellRow(const Utf8Decoder& decoder, size_t first) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(decoder.cells.data() + first)));
}

// The cells of the lookup registers for each index (nibble: the high
// nibble, low: the low one), from table n on.
[[gnu::target("avx2")]] inline __m256i lookUp(const __m256i* tables, size_t count, uint8_t firstNibble, __m256i nibble,
                                              __m256i low) {
    __m256i cells = _mm256_setzero_si256();
    for (size_t n = 0; n < count; ++n) {
        const __m256i here = _mm256_cmpeq_epi8(nibble, _mm256_set1_epi8(char(firstNibble + n)));
        cells = _mm256_or_si256(cells, _mm256_and_si256(here, _mm256_shuffle_epi8(tables[n], low)));
    }
    return cells;
}

[[gnu::target("avx2")]] inline uint32_t maskOf(__m256i bytes) { return uint32_t(_mm256_movemask_epi8(bytes)); }

// The tables of the vector way: the cells of U+0080..U+00FF (two bytes,
// C2h or C3h and a continuation: every umlaut, the sharp s), loaded again
// whenever the decoder gives a new character a cell. (Three-byte
// characters such as „ – € take the byte-wise way: looked up in registers
// they cost more than they save.)
struct VectorCells {
    uint32_t loaded = 0;
    __m256i latin1[8];
};

[[gnu::target("avx2")]] void loadVectorCells(const Utf8Decoder& decoder, VectorCells& v) {
    for (size_t n = 0; n < 8; ++n) v.latin1[n] = cellRow(decoder, 0x80 + 16 * n);
    v.loaded = decoder.changes;
}

// One block of 32 bytes decoded at once when it holds several of those
// and nothing else beyond ASCII; a character cut off by the block's end is
// left for the next block (taken: the bytes used) when the cells written
// stay clear of it (slack: how far out lies behind block). False when the
// byte-wise way must take it (anything else, a character met for the
// first time, or one alone, which is quicker that way).
[[gnu::target("avx2")]] inline bool decodeBlock(const VectorCells& tables, const uint8_t* block, uint8_t* out,
                                                int slack, int& written, int& taken) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    const auto high = uint32_t(_mm256_movemask_epi8(v));
    const __m256i lowNibbles = _mm256_set1_epi8(0x0F);
    const uint32_t leads =
        maskOf(_mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(char(0xFE))), _mm256_set1_epi8(char(0xC2))));
    const __m256i contBytes =
        _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(char(0xC0))), _mm256_set1_epi8(char(0x80)));
    const uint32_t conts = maskOf(contBytes);
    const uint32_t lasts = leads << 1;
    // Every high byte a lead or a continuation, each lead followed by a
    // continuation and each continuation behind a lead.
    if (!(leads & (leads - 1)) || (leads | conts) != high || lasts != conts) return false;
    // A lead as the block's last byte: its character goes with the next block.
    const int cut = int(leads >> 31);
    if (cut > slack) return false;
    // The byte in front of each, across the halves of the register.
    const __m256i before = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
    // Two bytes: a continuation behind C3h stands for 40h more.
    const __m256i afterC3 = _mm256_cmpeq_epi8(before, _mm256_set1_epi8(char(0xC3)));
    const __m256i code = _mm256_add_epi8(v, _mm256_and_si256(afterC3, _mm256_set1_epi8(0x40)));
    const __m256i cells = lookUp(tables.latin1, 8, 8, _mm256_and_si256(_mm256_srli_epi16(code, 4), lowNibbles),
                                 _mm256_and_si256(code, lowNibbles));
    // A character without a cell yet: the byte-wise step gives it one.
    if (maskOf(_mm256_cmpeq_epi8(cells, _mm256_setzero_si256())) & conts) return false;
    const __m256i result = _mm256_blendv_epi8(v, cells, contBytes);
    const uint32_t dropped = leads;  // a cut lead with them
    const __m128i front = _mm256_castsi256_si128(result);
    const __m128i back = _mm256_extracti128_si256(result, 1);
    // Every store stays below the block's end less the slack: nothing
    // unread is reached.
    int n = 0;
    n += squeezeEight(front, int(dropped & 0xFF), out + n);
    n += squeezeEight(_mm_srli_si128(front, 8), int((dropped >> 8) & 0xFF), out + n);
    n += squeezeEight(back, int((dropped >> 16) & 0xFF), out + n);
    n += squeezeEight(_mm_srli_si128(back, 8), int(dropped >> 24), out + n);
    written = n;
    taken = 32 - cut;
    return true;
}

[[gnu::target("avx2")]] void decodeAvx2(Utf8Decoder& decoder, uint8_t* bytes, int count, int& readAt, int& writeAt,
                                        Utf8Decoding& d) {
    // Kept in registers: stores into the bytes could otherwise change them.
    int r = readAt;
    int w = writeAt;
    Utf8Decoding found = d;
    const uint8_t* cells = decoder.cells.data();
    VectorCells tables;
    loadVectorCells(decoder, tables);
    while (r < count) {
        if (tables.loaded != decoder.changes) loadVectorCells(decoder, tables);
        if (r + 32 <= count) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + r));
            if (_mm256_movemask_epi8(v) == 0) {
                // ASCII: moved down whole (w <= r: only read bytes are overwritten).
                if (w != r) _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + w), v);
                w += 32;
                r += 32;
                continue;
            }
            int written = 0;
            int taken = 0;
            if (decodeBlock(tables, bytes + r, bytes + w, r - w, written, taken)) {
                w += written;
                r += taken;
                found.converted = true;
                continue;
            }
        }
        // The block the byte-wise way, then the vector way again.
        const int blockEnd = std::min(r + 32, count);
        bool going = true;
        while (going && r < blockEnd) going = decodeStep(decoder, cells, bytes, count, r, w, found);
        if (!going) break;
    }
    readAt = r;
    writeAt = w;
    d = found;
}
#endif

}  // namespace

Utf8Decoding decodeUtf8Cells(Utf8Decoder& decoder, uint8_t* bytes, int count) {
    Utf8Decoding d;
    int r = 0;  // next byte to read
    int w = 0;  // next cell to write; w <= r
    // A control byte no UTF-8 text holds ends what can be decoded.
    const int end = firstForeignControl(bytes, count);
#ifdef MERIDOX_AVX2_DECODER
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && utf8Simd) decodeAvx2(decoder, bytes, end, r, w, d);
    else decodeScalar(decoder, bytes, end, r, w, d);
#else
    decodeScalar(decoder, bytes, end, r, w, d);
#endif
    // There, or at a sequence it cuts short, the file is no UTF-8 text.
    if (end < count && !d.rejected) d.rejected = d.invalid = true;
    d.cells = w;
    d.consumed = r;
    return d;
}

Utf8Forms utf8FormsOf(const CellTable& table) {
    // No allocation: the crash save builds these in a signal handler.
    Utf8Forms f;
    for (int i = 0; i < HighCells; ++i) {
        char32_t c = table.characters[size_t(i)];
        // Cell characters take two or three bytes; anything else stands
        // for U+FFFD rather than overrun the buffer.
        if (c < 0x80 || c > 0xFFFF) c = 0xFFFD;
        auto& form = f.forms[size_t(i)];
        if (c < 0x800) {
            form = {2, uint8_t(0xC0 | (c >> 6)), uint8_t(0x80 | (c & 0x3F)), 0};
        } else {
            form = {3, uint8_t(0xE0 | (c >> 12)), uint8_t(0x80 | ((c >> 6) & 0x3F)), uint8_t(0x80 | (c & 0x3F))};
        }
    }
    return f;
}

int utf8LengthOfCells(const uint8_t* cells, int count, const Utf8Forms& forms) {
    int n = 0;
    for (int i = 0; i < count; ++i) n += cells[i] < FirstHighCell ? 1 : forms.forms[cells[i] - FirstHighCell][0];
    return n;
}

int encodeUtf8Cells(const uint8_t* cells, int count, uint8_t* out, const Utf8Forms& forms) {
    int n = 0;
    int i = 0;
    while (i < count) {
        // The output of the cells still to come covers a whole word.
        const int run = copyAsciiRun(cells + i, out + n, count - i, true);
        n += run;
        i += run;
        if (i == count) break;
        const auto& form = forms.forms[cells[i++] - FirstHighCell];
        out[n++] = form[1];
        out[n++] = form[2];
        if (form[0] == 3) out[n++] = form[3];
    }
    return n;
}

}  // namespace meridox

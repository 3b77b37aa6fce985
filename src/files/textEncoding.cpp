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

Utf8Way utf8WidestWay = Utf8Way::Vector64;

bool utf8WayAvailable(Utf8Way way) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
                               __builtin_cpu_supports("bmi2");
    switch (way) {
    case Utf8Way::Bytewise: return true;
    case Utf8Way::Vector32: return avx2;
    case Utf8Way::Vector64: return avx512;
    }
    return false;
#else
    return way == Utf8Way::Bytewise;
#endif
}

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

// What the 64-byte ways take: AVX-512 with byte permutes and compression.
#define MERIDOX_AVX512_TARGET "avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"

// The same, sixty-four bytes at a time: the bytes below 20h looked up in
// a table of their 32, and 7Fh.
[[gnu::target(MERIDOX_AVX512_TARGET)]] int firstForeignControlAvx512(const uint8_t* bytes, int count) {
    alignas(64) static const std::array<uint8_t, 64> controls = [] {
        std::array<uint8_t, 64> t{};
        for (int b = 0; b < 0x20; ++b) t[size_t(b)] = foreignControls[size_t(b)] ? 0xFF : 0;
        return t;
    }();
    const __m512i table = _mm512_load_si512(controls.data());
    int i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i v = _mm512_loadu_si512(bytes + i);
        const uint64_t below20 = _mm512_cmplt_epu8_mask(v, _mm512_set1_epi8(0x20));
        const __m512i looked = _mm512_permutexvar_epi8(v, table);
        if (const uint64_t found =
                _mm512_mask_test_epi8_mask(below20, looked, looked) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(0x7F)))
            return i + std::countr_zero(found);
    }
    return firstForeignControlScalar(bytes, count, i);
}
#endif

// The widest way decoding takes here.
Utf8Way utf8WayTaken() {
    for (Utf8Way way : {Utf8Way::Vector64, Utf8Way::Vector32})
        if (utf8WidestWay >= way && utf8WayAvailable(way)) return way;
    return Utf8Way::Bytewise;
}

int firstForeignControl(const uint8_t* bytes, int count, Utf8Way way) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (way == Utf8Way::Vector64) return firstForeignControlAvx512(bytes, count);
    if (way == Utf8Way::Vector32) return firstForeignControlAvx2(bytes, count);
#else
    (void)way;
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
// the common ones: two bytes in U+0080..U+00FF (C2h or C3h and a
// continuation: every umlaut, the sharp s) and three bytes that can be
// neither overlong nor surrogates (E1h..ECh, EEh, EFh: € „ “ – …). The
// cells of the umlauts and of the common punctuation and the euro sign
// come from lookups in registers, loaded from the decoder's cells (again
// when they changed), the other three-byte characters' from the decoder's
// cells one by one; the other bytes are squeezed out with shuffles. A
// block with anything else, or with a character met for the first time,
// takes the byte-wise step instead, which decides exactly as always.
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

[[gnu::target("avx2")]] inline uint32_t maskOf(__m256i bytes) { return uint32_t(_mm256_movemask_epi8(bytes)); }

// The tables of the vector way, loaded again whenever the decoder gives a
// new character a cell: rows of 16 cells for lookups by index. Row n of a
// range holds the cells of its code points from 16n on, each XORed with
// the cell 16 code points before (row 0 as it is): a lookup in every row
// with the index less 16n, the rows above the index giving zero, XORs
// together to the index's cell.
struct VectorCells {
    uint32_t loaded = 0;     // the decoder's changes when they were loaded
    __m256i latin1[8];       // U+0080..U+00FF: the umlauts, the sharp s
    __m256i punctuation[4];  // U+2000..U+203F: dashes, quotes, the ellipsis
    __m256i currency;        // U+20A0..U+20AF (as it is): the euro sign
};

[[gnu::target("avx2")]] void loadRows(const Utf8Decoder& decoder, size_t first, __m256i* rows, size_t count) {
    for (size_t n = 0; n < count; ++n) {
        rows[n] = cellRow(decoder, first + 16 * n);
        if (n > 0) rows[n] = _mm256_xor_si256(rows[n], cellRow(decoder, first + 16 * (n - 1)));
    }
}

[[gnu::target("avx2")]] void loadVectorCells(const Utf8Decoder& decoder, VectorCells& v) {
    loadRows(decoder, 0x80, v.latin1, 8);
    loadRows(decoder, 0x2000, v.punctuation, 4);
    v.currency = cellRow(decoder, 0x20A0);
    v.loaded = decoder.changes;
}

// The cells of the indexes from rows loaded by loadRows (garbage for an
// index beyond them).
template <size_t count>
[[gnu::target("avx2")]] inline __m256i lookUpRows(const __m256i (&rows)[count], __m256i index) {
    __m256i cells = _mm256_shuffle_epi8(rows[0], index);
    for (size_t n = 1; n < count; ++n) {
        index = _mm256_sub_epi8(index, _mm256_set1_epi8(16));
        cells = _mm256_xor_si256(cells, _mm256_shuffle_epi8(rows[n], index));
    }
    return cells;
}

// The three-byte character whose last byte is block[p] (its lead may lie
// in front of the block).
inline char32_t threeByteCharacter(const uint8_t* block, int p) {
    return (char32_t(block[p - 2] & 0x0F) << 12) | (char32_t(block[p - 1] & 0x3F) << 6) | (block[p] & 0x3F);
}

// The cells of the three-byte characters whose last bytes lie at lasts of
// the block at bytes + r, stored at their places in the squeezed block at
// out. False, with nothing stored, when one has no cell yet. (At most
// eleven end in 32 bytes.)
struct ThreeByteCells {
    int count = 0;
    std::array<uint8_t, 11> at{};    // where in out
    std::array<uint8_t, 11> cell{};  // which cell
};

inline bool threeByteCells(const uint8_t* cells, const uint8_t* block, uint32_t lasts, uint32_t dropped,
                           ThreeByteCells& found) {
    for (; lasts; lasts &= lasts - 1) {
        const int p = std::countr_zero(lasts);
        const uint8_t cell = cells[threeByteCharacter(block, p)];
        if (cell == 0) return false;
        found.at[size_t(found.count)] = uint8_t(p - std::popcount(dropped & ((1u << p) - 1)));
        found.cell[size_t(found.count++)] = cell;
    }
    return true;
}

// After a block the vector way could not take: the byte-wise way from the
// first character not decoded (the cut one's bytes in front of the block,
// pending), a block long. False when decoding stops.
inline bool decodeBlockBytewise(Utf8Decoder& decoder, const uint8_t* cells, uint8_t* bytes, int count, int& r, int& w,
                                Utf8Decoding& d, int pending, int width) {
    r -= pending;
    const int blockEnd = std::min(r + width, count);
    bool going = true;
    while (going && r < blockEnd) going = decodeStep(decoder, cells, bytes, count, r, w, d);
    return going;
}

// The bytes `back` places in front of each of v's, the last ones of
// previous in front of its first.
template <int back>
[[gnu::target("avx2")]] inline __m256i bytesBefore(__m256i v, __m256i previous) {
    return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(previous, v, 0x21), 16 - back);
}

// The cells of the two-byte characters whose last bytes are lasts (one
// behind C2h or C3h: before), in place of those; the other bytes as they are.
[[gnu::target("avx2")]] inline __m256i withTwoByteCells(const VectorCells& tables, __m256i v, __m256i before,
                                                        __m256i lasts) {
    // A continuation stands for its code point less 80h behind C2h, 40h
    // more behind C3h.
    const __m256i afterC3 = _mm256_cmpeq_epi8(before, _mm256_set1_epi8(char(0xC3)));
    const __m256i index = _mm256_add_epi8(_mm256_xor_si256(v, _mm256_set1_epi8(char(0x80))),
                                          _mm256_and_si256(afterC3, _mm256_set1_epi8(0x40)));
    return _mm256_blendv_epi8(v, lookUpRows(tables.latin1, index), lasts);
}

// The cells of the common three-byte characters, E2h 80h xx (U+2000..U+203F)
// and E2h 82h Axh (U+20A0..U+20AF), in place of their last bytes
// (before: the bytes in front of v's, twoBack: two in front); false when
// a character at lasts is another one.
[[gnu::target("avx2")]] inline bool withThreeByteCells(const VectorCells& tables, __m256i v, __m256i before,
                                                       __m256i twoBack, uint32_t lasts, __m256i& result) {
    const __m256i middle80 = _mm256_cmpeq_epi8(before, _mm256_set1_epi8(char(0x80)));
    const __m256i currency = _mm256_and_si256(
        _mm256_cmpeq_epi8(before, _mm256_set1_epi8(char(0x82))),
        _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(char(0xF0))), _mm256_set1_epi8(char(0xA0))));
    const __m256i common =
        _mm256_and_si256(_mm256_cmpeq_epi8(twoBack, _mm256_set1_epi8(char(0xE2))), _mm256_or_si256(middle80, currency));
    if (lasts & ~maskOf(common)) return false;
    const __m256i low = _mm256_and_si256(v, _mm256_set1_epi8(0x3F));
    const __m256i cells =
        _mm256_blendv_epi8(lookUpRows(tables.punctuation, low),
                           _mm256_shuffle_epi8(tables.currency, _mm256_and_si256(v, _mm256_set1_epi8(0x0F))), currency);
    result = _mm256_blendv_epi8(result, cells, common);
    return true;
}

[[gnu::target("avx2")]] inline uint32_t twoByteLeads(__m256i v) {
    return maskOf(_mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(char(0xFE))), _mm256_set1_epi8(char(0xC2))));
}

[[gnu::target("avx2")]] inline uint32_t threeByteLeads(__m256i v) {
    // E1h..EFh as signed bytes, less EDh.
    const __m256i inRange = _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(char(0xE0))),
                                             _mm256_cmpgt_epi8(_mm256_set1_epi8(char(0xF0)), v));
    return maskOf(_mm256_andnot_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(char(0xED))), inRange));
}

// Where the vector way stands: the block before (its last two bytes may
// begin a character that ends in the next one) and how many of its bytes
// that character has there.
struct VectorPlace {
    __m256i previous;         // its bytes
    uint32_t twoLeads = 0;    // its leads of two-byte characters
    uint32_t threeLeads = 0;  // its leads of three-byte characters
    int pending = 0;
};

// One block of 32 bytes at bytes + r, decoded at once to bytes + w: the
// characters whose last bytes lie in it, their leads in front of it
// included; the leads of a character the block's end cuts are left for
// the next block. False, with nothing stored, when the byte-wise way must
// take the block (from the start of the character that ends first in it):
// anything else beyond ASCII, a character met for the first time, or a
// cut character whose bytes the cells written would reach.
[[gnu::target("avx2")]] inline bool decodeBlock(const VectorCells& tables, const uint8_t* cells, uint8_t* bytes, int r,
                                                int& w, VectorPlace& place, bool& converted) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + r));
    const __m256i contBytes =
        _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(char(0xC0))), _mm256_set1_epi8(char(0x80)));
    const uint32_t conts = maskOf(contBytes);
    const uint32_t high = maskOf(v);
    const uint32_t twoLeads = twoByteLeads(v);
    const uint32_t threeLeads = threeByteLeads(v);
    // Every high byte a continuation or one of those leads, and the bytes
    // each lead needs behind it exactly the continuations.
    const uint32_t twoLasts = (twoLeads << 1) | (place.twoLeads >> 31);
    const uint32_t middles = (threeLeads << 1) | (place.threeLeads >> 31);
    const uint32_t threeLasts = (threeLeads << 2) | (place.threeLeads >> 30);
    if ((conts | twoLeads | threeLeads) != high || (twoLasts | middles | threeLasts) != conts) return false;
    // The stores reach 32 bytes beyond w: they must stay clear of the cut
    // character's bytes.
    const int pending = (threeLeads >> 30) & 1 ? 2 : int((twoLeads | threeLeads) >> 31);
    if (pending > r - w) return false;
    const uint32_t dropped = twoLeads | threeLeads | middles;
    const __m256i before = bytesBefore<1>(v, place.previous);
    // Three-byte characters' continuations get lookups too: they are
    // dropped or overwritten. Made whatever the block holds: a branch on
    // it would be mispredicted in most letters.
    __m256i result = withTwoByteCells(tables, v, before, contBytes);
    // The uncommon three-byte characters one by one, stored last.
    ThreeByteCells three;
    if (threeLasts && !withThreeByteCells(tables, v, before, bytesBefore<2>(v, place.previous), threeLasts, result) &&
        !threeByteCells(cells, bytes + r, threeLasts, dropped, three))
        return false;
    // A character without a cell yet: the byte-wise step gives it one.
    if (maskOf(_mm256_cmpeq_epi8(result, _mm256_setzero_si256())) & (twoLasts | threeLasts)) return false;
    uint8_t* out = bytes + w;
    const __m128i front = _mm256_castsi256_si128(result);
    const __m128i back = _mm256_extracti128_si256(result, 1);
    int n = 0;
    n += squeezeEight(front, int(dropped & 0xFF), out + n);
    n += squeezeEight(_mm_srli_si128(front, 8), int((dropped >> 8) & 0xFF), out + n);
    n += squeezeEight(back, int((dropped >> 16) & 0xFF), out + n);
    n += squeezeEight(_mm_srli_si128(back, 8), int(dropped >> 24), out + n);
    for (int k = 0; k < three.count; ++k) out[three.at[size_t(k)]] = three.cell[size_t(k)];
    w += n;
    place = {v, twoLeads, threeLeads, pending};
    converted = converted || (twoLasts | threeLasts) != 0;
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
        // Blocks one behind the other: where each lies does not wait for
        // the one before, so the processor works on several at once.
        VectorPlace place{_mm256_setzero_si256()};
        for (; r + 32 <= count; r += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + r));
            if (place.pending == 0 && _mm256_movemask_epi8(v) == 0) {
                // ASCII: moved down whole (w <= r: only read bytes are overwritten).
                if (w != r) _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + w), v);
                w += 32;
                place = {v};
                continue;
            }
            if (!decodeBlock(tables, cells, bytes, r, w, place, found.converted)) break;
        }
        // Then the vector way again.
        if (!decodeBlockBytewise(decoder, cells, bytes, count, r, w, found, place.pending, 32)) break;
    }
    readAt = r;
    writeAt = w;
    d = found;
}

// Sixty-four bytes at a time where the processor has AVX-512 with byte
// permutes and compression: the same characters as the 32-byte way, the
// bytes around them told apart by masks of the whole block. The cells of
// the umlauts (U+0080..U+00FF) and of the common three-byte characters
// E2h 80h xx and E2h 82h xx (U+2000..U+203F, U+2080..U+20BF: dashes,
// quotes, the ellipsis, the euro sign) come from 128-byte permutes of the
// decoder's cells; the leads and middles are compressed out.

// The decoder's cells in registers, loaded again whenever it gives a new
// character a cell.
struct WideCells {
    uint32_t loaded = 0;  // the decoder's changes when they were loaded
    __m512i latin1[2];    // U+0080..U+00BF, U+00C0..U+00FF
    __m512i general[2];   // U+2000..U+203F, U+2080..U+20BF
};

[[gnu::target(MERIDOX_AVX512_TARGET)]] void loadWideCells(const Utf8Decoder& decoder, WideCells& t) {
    const uint8_t* cells = decoder.cells.data();
    t.latin1[0] = _mm512_loadu_si512(cells + 0x80);
    t.latin1[1] = _mm512_loadu_si512(cells + 0xC0);
    t.general[0] = _mm512_loadu_si512(cells + 0x2000);
    t.general[1] = _mm512_loadu_si512(cells + 0x2080);
    t.loaded = decoder.changes;
}

// The masks of a block the next one needs: its last two bytes may begin a
// character that ends in the next block.
struct WidePlace {
    uint64_t twoLeads = 0;    // leads of two-byte characters (C2h, C3h)
    uint64_t threeLeads = 0;  // leads of three-byte characters
    uint64_t c3 = 0;          // C3h bytes
    uint64_t e2 = 0;          // E2h bytes
    uint64_t common = 0;      // 80h and 82h bytes (the common middles)
    uint64_t x82 = 0;         // 82h bytes
    int pending = 0;          // bytes of the cut character in the block
};

// The mask shifted by `by` places towards the block's end, the last bits
// of the block before's in front.
template <int by>
inline uint64_t behind(uint64_t mask, uint64_t before) {
    return (mask << by) | (before >> (64 - by));
}

[[gnu::target(MERIDOX_AVX512_TARGET)]] inline uint64_t bytesEqual(__m512i v, uint8_t value) {
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(char(value)));
}

[[gnu::target(MERIDOX_AVX512_TARGET)]] inline uint64_t bytesMasked(__m512i v, uint8_t mask, uint8_t value) {
    return _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, _mm512_set1_epi8(char(mask))), _mm512_set1_epi8(char(value)));
}

// One block of 64 bytes at bytes + r decoded to bytes + w, as decodeBlock
// does for 32. The store writes only the cells, which end in front of the
// cut character's bytes.
[[gnu::target(MERIDOX_AVX512_TARGET)]] inline bool decodeWideBlock(const WideCells& tables, const uint8_t* cells,
                                                                   uint8_t* bytes, int r, int& w, WidePlace& place,
                                                                   bool& converted) {
    const __m512i v = _mm512_loadu_si512(bytes + r);
    const uint64_t high = _mm512_movepi8_mask(v);
    const uint64_t conts = bytesMasked(v, 0xC0, 0x80);
    const uint64_t twoLeads = bytesMasked(v, 0xFE, 0xC2);
    // E1h..EFh, less EDh.
    const uint64_t threeLeads =
        _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(char(0xE1))), _mm512_set1_epi8(15)) &
        ~bytesEqual(v, 0xED);
    const uint64_t twoLasts = behind<1>(twoLeads, place.twoLeads);
    const uint64_t middles = behind<1>(threeLeads, place.threeLeads);
    const uint64_t threeLasts = behind<2>(threeLeads, place.threeLeads);
    if ((conts | twoLeads | threeLeads) != high || (twoLasts | middles | threeLasts) != conts) return false;
    const uint64_t dropped = twoLeads | threeLeads | middles;
    const WidePlace next{twoLeads,
                         threeLeads,
                         bytesEqual(v, 0xC3),
                         bytesEqual(v, 0xE2),
                         bytesMasked(v, 0xFD, 0x80),
                         bytesEqual(v, 0x82),
                         (threeLeads >> 62) & 1 ? 2 : int((twoLeads | threeLeads) >> 63)};
    // A continuation's low six bits index the 64 cells of its range; bit 6
    // picks the second range: behind C3h, or behind 82h. Both lookups are
    // made whatever the block holds: a branch on it would be mispredicted
    // in most letters.
    const __m512i sixtyFour = _mm512_set1_epi8(0x40);
    const __m512i latin1Index = _mm512_mask_add_epi8(v, behind<1>(next.c3, place.c3), v, sixtyFour);
    __m512i result =
        _mm512_mask_blend_epi8(twoLasts, v, _mm512_permutex2var_epi8(tables.latin1[0], latin1Index, tables.latin1[1]));
    const uint64_t common = threeLasts & behind<2>(next.e2, place.e2) & behind<1>(next.common, place.common);
    const __m512i generalIndex = _mm512_mask_add_epi8(v, behind<1>(next.x82, place.x82), v, sixtyFour);
    result = _mm512_mask_blend_epi8(common, result,
                                    _mm512_permutex2var_epi8(tables.general[0], generalIndex, tables.general[1]));
    if (const uint64_t others = threeLasts & ~common) [[unlikely]] {
        // The other three-byte characters one by one.
        alignas(64) std::array<uint8_t, 64> looked{};
        for (uint64_t m = others; m; m &= m - 1) {
            const int p = std::countr_zero(m);
            looked[size_t(p)] = cells[threeByteCharacter(bytes + r, p)];
        }
        result = _mm512_mask_loadu_epi8(result, others, looked.data());
    }
    // A character without a cell yet: the byte-wise step gives it one.
    if (_mm512_testn_epi8_mask(result, result) & (twoLasts | threeLasts)) return false;
    const uint64_t kept = ~dropped;
    const int n = std::popcount(kept);
    _mm512_mask_storeu_epi8(bytes + w, _bzhi_u64(~uint64_t(0), unsigned(n)), _mm512_maskz_compress_epi8(kept, result));
    w += n;
    place = next;
    converted = converted || (twoLasts | threeLasts) != 0;
    return true;
}

[[gnu::target(MERIDOX_AVX512_TARGET)]] void decodeAvx512(Utf8Decoder& decoder, uint8_t* bytes, int count, int& readAt,
                                                         int& writeAt, Utf8Decoding& d) {
    // Kept in registers: stores into the bytes could otherwise change them.
    int r = readAt;
    int w = writeAt;
    Utf8Decoding found = d;
    const uint8_t* cells = decoder.cells.data();
    WideCells tables;
    loadWideCells(decoder, tables);
    while (r < count) {
        if (tables.loaded != decoder.changes) loadWideCells(decoder, tables);
        WidePlace place;
        for (; r + 64 <= count; r += 64) {
            const __m512i v = _mm512_loadu_si512(bytes + r);
            if (place.pending == 0 && _mm512_movepi8_mask(v) == 0) {
                // ASCII: moved down whole (w <= r: only read bytes are overwritten).
                if (w != r) _mm512_storeu_si512(bytes + w, v);
                w += 64;
                place = {};
                continue;
            }
            if (!decodeWideBlock(tables, cells, bytes, r, w, place, found.converted)) break;
        }
        if (!decodeBlockBytewise(decoder, cells, bytes, count, r, w, found, place.pending, 64)) break;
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
    const Utf8Way way = utf8WayTaken();
    const int end = firstForeignControl(bytes, count, way);
    switch (way) {
#ifdef MERIDOX_AVX2_DECODER
    case Utf8Way::Vector64: decodeAvx512(decoder, bytes, end, r, w, d); break;
    case Utf8Way::Vector32: decodeAvx2(decoder, bytes, end, r, w, d); break;
#endif
    default: decodeScalar(decoder, bytes, end, r, w, d); break;
    }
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

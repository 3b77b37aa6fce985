/*
 * Answers questions about single characters from fixed range tables searched front to back.
 * Membership goes through inRanges(); case goes through otherCase(), which tries ranges with a
 * fixed distance, then ranges of alternating capitals and small letters, then a few single pairs,
 * and returns the character itself when nothing fits. Both directions read the same case tables,
 * so one range entry serves upper and lower case alike.
 */
#include "platform/characters.h"

#include <array>
#include <cstddef>

namespace meridox {

namespace {

struct Range {
    char32_t first, last;  // inclusive
};

bool inRanges(char32_t c, const Range* ranges, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (c >= ranges[i].first && c <= ranges[i].last) return true;
    return false;
}

// One column wide everywhere and not combining: Latin, Greek, Cyrillic,
// punctuation, currency, letterlike and technical symbols, arrows, box
// drawing and shapes.
constexpr Range CellRanges[] = {
    {0x0020, 0x007E}, {0x00A0, 0x02FF}, {0x0370, 0x0377}, {0x037A, 0x037F}, {0x0384, 0x038A}, {0x038C, 0x038C},
    {0x038E, 0x03A1}, {0x03A3, 0x0482}, {0x048A, 0x052F}, {0x1E00, 0x1EFF}, {0x2010, 0x2027}, {0x2030, 0x205E},
    {0x2070, 0x2071}, {0x2074, 0x208E}, {0x2090, 0x209C}, {0x20A0, 0x20C0}, {0x2100, 0x218B}, {0x2190, 0x2319},
    {0x231C, 0x2328}, {0x232B, 0x23E8}, {0x23ED, 0x23EF}, {0x23F1, 0x23F2}, {0x23F4, 0x23FF}, {0x2400, 0x2426},
    {0x2460, 0x24FF}, {0x2500, 0x25FC}, {0x25FF, 0x2613}, {0x2616, 0x2647}, {0x2654, 0x267E}, {0x2680, 0x2692},
    {0x2694, 0x26A0}, {0x26A2, 0x26A9}, {0x26AC, 0x26BC}, {0x26BF, 0x26C3}, {0x26C6, 0x26CD}, {0x26CF, 0x26D3},
    {0x26D5, 0x26E9}, {0x26EB, 0x26F1}, {0x26F4, 0x26F4}, {0x26F6, 0x26F9}, {0x26FB, 0x26FC}, {0x26FE, 0x2704},
    {0x2706, 0x2709}, {0x270C, 0x2727}, {0x2729, 0x274B}, {0x274D, 0x274D}, {0x274F, 0x2752}, {0x2756, 0x2756},
    {0x2758, 0x2794}, {0x2798, 0x27AF}, {0x27B1, 0x27BE}, {0x27C0, 0x27FF}, {0x2900, 0x2AFF}, {0xFB00, 0xFB06},
    {0xFFFD, 0xFFFD},
};

// The gaps at 00D7 and 00F7 leave out the multiplication and division signs. Superscript digits
// and fractions such as 00B2 and 00BD count as part of a word.
constexpr Range LetterRanges[] = {
    {'0', '9'},       {'A', 'Z'},       {'a', 'z'},       {0x00AA, 0x00AA}, {0x00B2, 0x00B3}, {0x00B5, 0x00B5},
    {0x00B9, 0x00BA}, {0x00BC, 0x00BE}, {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x02AF}, {0x0370, 0x0373},
    {0x0376, 0x0377}, {0x037B, 0x037D}, {0x037F, 0x037F}, {0x0386, 0x0386}, {0x0388, 0x03F5}, {0x03F7, 0x0481},
    {0x048A, 0x052F}, {0x1E00, 0x1EFF}, {0xFB00, 0xFB06},
};

// Case pairs. A shifted range holds capitals whose small letters lie
// `delta` above them; in an alternating range each capital is followed by
// its small letter.
struct ShiftedRange {
    char32_t first, last;
    char32_t delta;
};
// The gaps matter: with 00D7 included, the multiplication sign would turn into 00F7, the division
// sign; with 03A2 included, the final sigma 03C2 would become the unassigned 03A2.
constexpr ShiftedRange ShiftedRanges[] = {
    {0x0041, 0x005A, 32}, {0x00C0, 0x00D6, 32}, {0x00D8, 0x00DE, 32}, {0x0391, 0x03A1, 32},
    {0x03A3, 0x03AB, 32}, {0x0386, 0x0386, 38}, {0x0388, 0x038A, 37}, {0x038C, 0x038C, 64},
    {0x038E, 0x038F, 63}, {0x0400, 0x040F, 80}, {0x0410, 0x042F, 32}, {0x04C0, 0x04C0, 15},
};
// Each range must start with a capital, because the offset from its start decides the case. A new
// range begins at 0139 since the capitals are odd from there.
constexpr Range AlternatingRanges[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E}, {0x01CD, 0x01DC},
    {0x01DE, 0x01EF}, {0x01F8, 0x021F}, {0x0222, 0x0233}, {0x0246, 0x024F}, {0x0460, 0x0481}, {0x048A, 0x04BF},
    {0x04C1, 0x04CE}, {0x04D0, 0x052F}, {0x1E00, 0x1E95}, {0x1EA0, 0x1EFF},
};

// The small letter lies below its capital, so the pair does not fit the shifted ranges.
constexpr char32_t CapitalYDiaeresis = 0x0178, SmallYDiaeresis = 0x00FF;
constexpr char32_t FinalSigma = 0x03C2, CapitalSigma = 0x03A3;
constexpr char32_t CapitalSharpS = 0x1E9E, SmallSharpS = 0x00DF;

// The other case of c, or c: toUpper picks the direction.
char32_t otherCase(char32_t c, bool toUpper) {
    for (const ShiftedRange& r : ShiftedRanges) {
        if (!toUpper && c >= r.first && c <= r.last) return c + r.delta;
        if (toUpper && c >= r.first + r.delta && c <= r.last + r.delta) return c - r.delta;
    }
    for (const Range& r : AlternatingRanges) {
        if (c < r.first || c > r.last) continue;
        // 0139 has offset 0 and is a capital; 013A has offset 1 and is its small letter.
        const bool capital = (c - r.first) % 2 == 0;
        if (capital && !toUpper) return c + 1;
        if (!capital && toUpper) return c - 1;
        return c;
    }
    if (toUpper && c == SmallYDiaeresis) return CapitalYDiaeresis;
    if (!toUpper && c == CapitalYDiaeresis) return SmallYDiaeresis;
    // One way only: 03A3 goes down to 03C3 through the shifted ranges, not back to 03C2.
    if (toUpper && c == FinalSigma) return CapitalSigma;
    // One way too: ß raised stays ß, so isLowerCase() is false for it.
    if (!toUpper && c == CapitalSharpS) return SmallSharpS;
    return c;
}

}  // namespace

bool isCellCharacter(char32_t c) { return inRanges(c, CellRanges, std::size(CellRanges)); }

char32_t upperCaseOf(char32_t c) { return otherCase(c, true); }

char32_t lowerCaseOf(char32_t c) { return otherCase(c, false); }

bool isLetterOrDigit(char32_t c) { return inRanges(c, LetterRanges, std::size(LetterRanges)); }

}  // namespace meridox

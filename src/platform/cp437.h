// Code page 437, the character set of the editor's texts, screen and
// messages, and its meeting with Unicode on the host.
//
// Source files are UTF-8; texts the user sees are written as "…"_cp, which
// the compiler turns into code page 437 bytes (a character code page 437
// lacks is a compile error).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace meridox {

// Eight characters a row, as in the code page's own tables.
// clang-format off
inline constexpr std::array<char32_t, 256> cp437ToUnicode = {
    // 00h-1Fh: the PC's glyphs for the control codes (00h shows blank)
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 20h-7Fh: ASCII, 7Fh the house
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 80h-FFh
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// The code page 437 byte of a Unicode character, or -1 when it has none.
// Printable ASCII maps to itself, and the glyphs of 01h-1Fh and 7Fh map to
// their codes; no character maps to 00h.
constexpr int unicodeToCp437(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return int(c);
    for (int i = 1; i < 256; ++i)
        if (cp437ToUnicode[size_t(i)] == c && !(i >= 0x20 && i < 0x7F)) return i;
    return -1;
}

// Decodes one UTF-8 character at s[i]; advances i. Returns -1 for a
// malformed sequence (i then advances by one byte).
constexpr long decodeUtf8(std::string_view s, size_t& i) {
    const auto b0 = uint8_t(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    long c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++i;
        return -1;
    }
    if (i + size_t(extra) >= s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = uint8_t(s[i + size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are not UTF-8.
    const long least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += size_t(extra) + 1;
    return c;
}

// Checks UTF-8 byte by byte, across buffer boundaries: `need` continuation
// bytes are still expected from the bytes before.
struct Utf8Check {
    int need = 0;
    uint32_t value = 0;
    int length = 0;
    bool valid = true;

    constexpr void take(uint8_t b) {
        if (need > 0) {
            if ((b & 0xC0) != 0x80) {
                valid = false;
                return;
            }
            value = (value << 6) | (b & 0x3F);
            if (--need == 0) finish();
            return;
        }
        if (b < 0x80) return;
        if (b >= 0xC2 && b <= 0xDF) start(1, b & 0x1F, 2);
        else if (b >= 0xE0 && b <= 0xEF) start(2, b & 0x0F, 3);
        else if (b >= 0xF0 && b <= 0xF4) start(3, b & 0x07, 4);
        else valid = false;
    }
    constexpr void start(int n, uint32_t v, int len) {
        need = n;
        value = v;
        length = len;
    }
    constexpr void finish() {
        // Overlong forms, surrogates and values beyond Unicode are no UTF-8.
        const uint32_t least = length == 3 ? 0x800 : 0x10000;
        if (length > 2 && value < least) valid = false;
        if (value >= 0xD800 && value <= 0xDFFF) valid = false;
        if (value > 0x10FFFF) valid = false;
    }
    // Valid and no character cut off at the end.
    constexpr bool complete() const { return valid && need == 0; }
};

// Appends the UTF-8 form of a Unicode character.
inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// A code page 437 text shown as UTF-8 (every byte is one glyph, as on the
// PC screen). Control bytes are kept as themselves where the console needs
// them (CR, LF).
inline std::string cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto b = uint8_t(ch);
        if (b == '\n' || b == '\r' || b == '\t') out.push_back(ch);
        else appendUtf8(out, cp437ToUnicode[b]);
    }
    return out;
}

// --- compile-time literals ---------------------------------------------------

template <size_t N>
struct Cp437Bytes {
    std::array<char, N> data{};
    size_t size = 0;
};

template <char... Utf8>
consteval Cp437Bytes<sizeof...(Utf8)> convertLiteral() {
    constexpr char utf8[] = {Utf8..., '\0'};
    Cp437Bytes<sizeof...(Utf8)> out;
    const std::string_view s(utf8, sizeof...(Utf8));
    size_t i = 0;
    while (i < s.size()) {
        const long c = decodeUtf8(s, i);
        // Control bytes written as escapes stay as they are.
        int b = (c >= 0 && c < 0x20) ? int(c) : unicodeToCp437(char32_t(c));
        if (c == 0x7F) b = 0x7F;
        if (b < 0) throw "character has no code page 437 form";
        out.data[out.size++] = char(b);
    }
    return out;
}

template <char... Utf8>
inline constexpr auto cp437Literal = convertLiteral<Utf8...>();

// The literal takes its characters as a pack (an extension GCC and Clang
// share) rather than as one object of class type: Clang 14 crashes when it
// prints a literal of the class-type kind, and it prints one in the notes of
// any constant evaluation that fails on it, such as a std::string built from
// it.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
template <typename Char, Char... Utf8>
constexpr std::string_view operator""_cp() {
    static_assert(std::is_same_v<Char, char>, "a _cp literal is a plain UTF-8 string");
    return std::string_view(cp437Literal<Utf8...>.data.data(), cp437Literal<Utf8...>.size);
}
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace meridox

/*
 * Turns key bytes and scan codes into the text shown to the user. The scan code names are packed
 * at compile time into one byte table with an offset for each code, so bareKeyName finds a name
 * without searching. keyDisplayText decodes one key and advances the caller's index, and
 * keySequenceDisplay repeats it until the sequence or the room ends. compactKeyText is a separate,
 * shorter form that does not use the names.
 */
#include "command/keyNames.h"

namespace meridox {

namespace {

// Source form of a name, searched by code while the table is built; of two rows with the same code
// the first would win.
struct NamedKey {
    uint8_t code;
    std::string_view name;
};

// Every named scan code; the rest are "?".
// clang-format off
constexpr NamedKey namedKeys[] = {
    {1, "AltEsc"}, {3, "Ctrl@"}, {14, "AltBks"}, {15, "ShiftTab"},
    {16, "AltQ"}, {17, "AltW"}, {18, "AltE"}, {19, "AltR"}, {20, "AltT"},
    {21, "AltY"}, {22, "AltU"}, {23, "AltI"}, {24, "AltO"}, {25, "AltP"},
    {26, "Alt["}, {28, "AltEnter"},
    {30, "AltA"}, {31, "AltS"}, {32, "AltD"}, {33, "AltF"}, {34, "AltG"},
    {35, "AltH"}, {36, "AltJ"}, {37, "AltK"}, {38, "AltL"}, {39, "Alt;"},
    {40, "Alt'"}, {41, "Alt`"},
    {44, "AltZ"}, {45, "AltX"}, {46, "AltC"}, {47, "AltV"}, {48, "AltB"},
    {49, "AltN"}, {50, "AltM"}, {51, "Alt,"}, {52, "Alt."},
    {59, "F1"}, {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"},
    {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"}, {68, "F10"},
    {71, "Home"}, {72, "Up"}, {73, "PgUp"}, {74, "AltMin"}, {75, "Lft"},
    {76, "Ctr"}, {77, "Rgt"}, {78, "AltPls"}, {79, "End"}, {80, "Dn"},
    {81, "PgDn"}, {82, "Ins"}, {83, "Del"},
    {84, "ShiftF1"}, {85, "ShiftF2"}, {86, "ShiftF3"}, {87, "ShiftF4"}, {88, "ShiftF5"},
    {89, "ShiftF6"}, {90, "ShiftF7"}, {91, "ShiftF8"}, {92, "ShiftF9"}, {93, "ShiftF10"},
    {94, "CtrlF1"}, {95, "CtrlF2"}, {96, "CtrlF3"}, {97, "CtrlF4"}, {98, "CtrlF5"},
    {99, "CtrlF6"}, {100, "CtrlF7"}, {101, "CtrlF8"}, {102, "CtrlF9"}, {103, "CtrlF10"},
    {104, "AltF1"}, {105, "AltF2"}, {106, "AltF3"}, {107, "AltF4"}, {108, "AltF5"},
    {109, "AltF6"}, {110, "AltF7"}, {111, "AltF8"}, {112, "AltF9"}, {113, "AltF10"},
    {114, "CtrlPrt"}, {115, "CtrlLft"}, {116, "CtrlRgt"}, {117, "CtrlEnd"},
    {118, "CtrlPgDn"}, {119, "CtrlHome"},
    {120, "Alt1"}, {121, "Alt2"}, {122, "Alt3"}, {123, "Alt4"}, {124, "Alt5"},
    {125, "Alt6"}, {126, "Alt7"}, {127, "Alt8"}, {128, "Alt9"}, {129, "Alt0"},
    {130, "Alt-"}, {131, "Alt="}, {132, "CtrlPgUp"},
    {141, "CtrlUp"}, {142, "CtrlMin"}, {143, "CtrlCtr"}, {144, "CtrlPls"},
    {145, "CtrlDn"}, {146, "CtrlIns"}, {147, "CtrlDel"}, {148, "CtrlTab"},
    {151, "AltHome"}, {152, "AltUp"}, {153, "AltPgUp"}, {155, "AltLft"},
    {156, "AltCtr"}, {157, "AltRgt"}, {159, "AltEnd"}, {160, "AltDn"},
    {161, "AltPgDn"}, {162, "AltIns"}, {163, "AltDel"}, {165, "AltTab"},
    {177, "Ctrl="}, {178, "Ctrl'"}, {179, "Ctrl`"}, {180, "Ctrl,"}, {181, "Ctrl/"},
    {184, "Ctrl0"}, {185, "Ctrl1"}, {186, "Ctrl;"}, {187, "Ctrl3"}, {188, "Ctrl4"},
    {189, "Ctrl5"}, {190, "Ctrl."}, {191, "Ctrl7"}, {192, "Ctrl8"}, {193, "Ctrl9"},
};
// clang-format on

constexpr std::string_view UnnamedKey = "?";

// The text scan codes are named by their characters: "<§>".
constexpr std::array<char, 256 - ScanTextFirst> textKeyNames = [] {
    // Static storage is needed because nameOfCode returns one-byte views of these characters.
    // Index 0 is code ScanTextFirst, the last index code 255.
    std::array<char, 256 - ScanTextFirst> names{};
    for (int code = ScanTextFirst; code < 256; ++code)
        names[size_t(code - ScanTextFirst)] = char(textOfScanCode(uint8_t(code)));
    return names;
}();

// The text codes are tested first, so a row of namedKeys for one of them would have no effect. The
// linear search costs nothing at run time, since it serves the constexpr builders below.
constexpr std::string_view nameOfCode(int code) {
    if (isTextScanCode(uint8_t(code))) return std::string_view(&textKeyNames[size_t(code - ScanTextFirst)], 1);
    for (const NamedKey& k : namedKeys)
        if (k.code == code) return k.name;
    return UnnamedKey;
}

// Gives the array size in buildNameTable's return type. Both go through codes 0 to 255 with one
// length byte plus the name, so the table is filled exactly; a change to the format must be made
// in both.
constexpr size_t nameTableSize() {
    size_t size = 0;
    for (int code = 0; code < 256; ++code) size += 1 + nameOfCode(code).size();
    return size;
}

// The 256 names as consecutive length-prefixed strings, by scan code.
constexpr std::array<uint8_t, nameTableSize()> buildNameTable() {
    std::array<uint8_t, nameTableSize()> table{};
    size_t at = 0;
    for (int code = 0; code < 256; ++code) {
        const std::string_view name = nameOfCode(code);
        // The length fits in a byte with ease: the longest names, such as ShiftF10, have 8
        // characters.
        table[at++] = uint8_t(name.size());
        for (char c : name) table[at++] = uint8_t(c);
    }
    return table;
}

constexpr std::array<uint8_t, nameTableSize()> keyNameTable = buildNameTable();

// Where each code's name starts in the table.
constexpr std::array<uint16_t, 256> buildNameOffsets() {
    // Follows the stored length prefixes, so the offsets agree with the table itself. "?" for code
    // 0 takes 2 bytes, so AltEsc (code 1) starts at 2 and, after its 1 + 6 bytes, code 2 starts at
    // 9.
    std::array<uint16_t, 256> offsets{};
    size_t at = 0;
    for (int code = 0; code < 256; ++code) {
        // 256 names of at most 1 + 8 bytes make 2304 at the most, so an offset fits in 16 bits.
        offsets[size_t(code)] = uint16_t(at);
        at += 1 + keyNameTable[at];
    }
    return offsets;
}

constexpr std::array<uint16_t, 256> keyNameOffsets = buildNameOffsets();

}  // namespace

// The offset points at the length byte; the characters begin one further. The view refers to
// constant data and stays valid, but no zero byte ends the name, so its size must be used.
std::string_view bareKeyName(uint8_t scanCode) {
    const size_t at = keyNameOffsets[scanCode];
    return std::string_view(reinterpret_cast<const char*>(keyNameTable.data()) + at + 1, keyNameTable[at]);
}

std::string characterKeyName(char32_t c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "<U+";
    // Four hex digits up to U+FFFF, six above: U+1F600 starts at shift 20 and gives "<U+01F600>".
    for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) text += digits[(c >> shift) & 15];
    text += '>';
    return text;
}

std::string keyNameOf(uint8_t scanCode) {
    std::string text = "<";
    text += bareKeyName(scanCode);
    text += '>';
    return text;
}

// An index at the end gives an empty piece and stays; otherwise it moves by at least one, so a
// caller can loop on it. In key code mode the bytes 0 59 are one key, "<F1>"; outside it the 0
// gives "<Null>" and the next call shows 59 as ";".
KeyText keyDisplayText(std::string_view sequence, size_t& index, bool keyCodeMode) {
    KeyText piece;
    if (index >= sequence.size()) return piece;
    const uint8_t b = uint8_t(sequence[index++]);
    piece.bracketed = true;
    // index now stands at the scan code, so the last payload byte is at index +
    // CharacterPayloadBytes and must lie inside the sequence. The test comes before the general
    // extended case, which would take the scan code alone and leave the payload to be shown as
    // separate keys.
    if (b == 0 && index + CharacterPayloadBytes < sequence.size() && keyCodeMode &&
        uint8_t(sequence[index]) == ScanCharacter) {
        // A character key: its code point, as the key name.
        const char32_t c = characterOfPayload(reinterpret_cast<const uint8_t*>(sequence.data()) + index + 1);
        index += 1 + CharacterPayloadBytes;
        piece.text = characterKeyName(c);
    } else if (b == 0 && index < sequence.size() && keyCodeMode) {
        // A character key whose payload is cut off also lands here and shows by its scan code.
        piece.text = keyNameOf(uint8_t(sequence[index++]));
    } else if (b == 0) {
        // A zero at the very end, or one met outside key code mode.
        piece.text = "<Null>";
    } else if (b == 13) {
        piece.text = "<Enter>";
    } else if (b == 27) {
        piece.text = "<Esc>";
    } else if (b == 127) {
        piece.text = "<CtrlBks>";
    } else if (b >= 32 && b < 127) {
        piece.text = std::string(1, char(b));
        // A printable character stands for itself; the flag tells a typed "<" from the start of a
        // key name.
        piece.bracketed = false;
    } else if (b >= 128) {
        piece.text = "<#" + std::to_string(b) + ">";
    } else {
        // 1 to 31 without 13 and 27, which are named above: 11 + 64 is 75, "K", giving "<CtrlK>".
        piece.text = std::string("<Ctrl") + char(b + 64) + ">";
    }
    return piece;
}

std::string keySequenceDisplay(std::string_view sequence, bool keyCodeMode) {
    constexpr size_t MaxLength = 80;
    std::string text;
    size_t index = 0;
    while (index < sequence.size()) {
        const KeyText piece = keyDisplayText(sequence, index, keyCodeMode);
        // Tested before appending, so a name is shown whole or not at all: with 78 characters
        // filled, "<F1>" would make 82 and ends the text.
        if (text.size() + piece.text.size() > MaxLength) break;
        text += piece.text;
    }
    return text;
}

std::string compactKeyText(std::string_view sequence) {
    constexpr size_t MaxLength = 80;
    std::string text;
    for (size_t i = 0; i < sequence.size() && text.size() < MaxLength; ++i) {
        const uint8_t b = uint8_t(sequence[i]);
        if (b == 0) {
            text += '+';
            // After a zero at the very end this takes i past the size, and the loop condition
            // still ends the loop.
            ++i;  // the scan code
        } else if (b < 32) {
            // The loop condition leaves room for one character, but "^K" needs two; at 79
            // characters the text ends instead of splitting the pair.
            if (text.size() + 2 > MaxLength) break;
            text += '^';
            text += char(b + 64);
        } else {
            text += char(b);
        }
    }
    return text;
}

// The widths repeat the forms keyDisplayText produces, so a changed form there needs its number
// changed here.
KeyDisplayWidths keyDisplayWidths() {
    KeyDisplayWidths w{};
    for (int b = 0; b < 256; ++b) {
        uint8_t width = 6;  // "<Null>", "<#200>"
        // 27 has to be picked out before the range 1 to 31, which contains it: "<Esc>" is 5 wide,
        // "<Enter>" and "<CtrlA>" are 7.
        if (b >= 32 && b <= 126) width = 1;
        else if (b == 27) width = 5;
        else if (b == 127) width = 9;
        else if (b >= 1 && b <= 31) width = 7;
        w.byteWidths[size_t(b)] = width;
        // The 2 is for the brackets keyNameOf adds: F1 gives 4.
        w.scanWidths[size_t(b)] = uint8_t(bareKeyName(uint8_t(b)).size() + 2);
    }
    return w;
}

}  // namespace meridox

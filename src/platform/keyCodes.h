// The key bytes of the virtual PC's keyboard: one byte for ASCII and control
// keys, or KeyExtended followed by the BIOS scan code of an extended key.
#pragma once

#include <cstdint>

namespace meridox {

// Single key bytes.
constexpr uint8_t KeyExtended = 0x00;   // an extended key: its scan code follows
constexpr uint8_t KeyBackspace = 0x08;  // Backspace and Ctrl-H
constexpr uint8_t KeyTab = 0x09;        // Tab and Ctrl-I
constexpr uint8_t KeyCtrlJ = 0x0A;      // Ctrl-J, Ctrl-Enter
constexpr uint8_t KeyEnter = 0x0D;      // Enter and Ctrl-M
constexpr uint8_t KeyCtrlZ = 0x1A;      // Ctrl-Z, also the DOS end of text
constexpr uint8_t KeyEsc = 0x1B;
constexpr uint8_t KeySpace = 0x20;
constexpr uint8_t KeyCtrlBackspace = 0x7F;

// A character typed as text whose code page 437 byte is a control byte
// (§ 15h, ¶ 14h, → 1Ah, ⌂ 7Fh ...) comes as KeyExtended and a scan code
// of its own, as a PC keyboard gives its characters with a scan code, so
// that it is never taken for the control key of that byte: E1h..FFh for
// 01h..1Fh, E0h for 7Fh. No key of the keyboard has these scan codes.
constexpr uint8_t ScanTextFirst = 0xE0;
constexpr bool isTextScanCode(uint8_t scan) { return scan >= ScanTextFirst; }
constexpr bool isControlByte(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }
constexpr uint8_t textScanCodeOf(uint8_t byte) { return byte == 0x7F ? ScanTextFirst : uint8_t(ScanTextFirst + byte); }
constexpr uint8_t textOfScanCode(uint8_t scan) {
    return scan == ScanTextFirst ? uint8_t(0x7F) : uint8_t(scan - ScanTextFirst);
}

// A character typed as text that code page 437 lacks (€, „, œ ...):
// KeyExtended, ScanCharacter and its code point in three bytes of seven
// bits each, high bits first, each with bit 7 set, so that none of them is
// ever taken for a control key or an extended key's start. The ring, the
// macros and the key sequence editor carry the five bytes as they carry
// any key; the keyboard reader takes the three with the scan code.
constexpr uint8_t ScanCharacter = 0xDF;
constexpr int CharacterPayloadBytes = 3;
constexpr uint8_t characterPayloadByte(char32_t c, int index) {
    return uint8_t(0x80 | ((c >> (7 * (CharacterPayloadBytes - 1 - index))) & 0x7F));
}
constexpr bool isCharacterPayloadByte(uint8_t b) { return (b & 0x80) != 0; }
constexpr char32_t characterOfPayload(const uint8_t* payload) {
    char32_t c = 0;
    for (int i = 0; i < CharacterPayloadBytes; ++i) c = (c << 7) | (payload[i] & 0x7F);
    return c;
}

// The control key of a letter: ctrlKey('K') is Ctrl-K.
constexpr uint8_t ctrlKey(char letter) { return uint8_t(letter & 0x1F); }

// BIOS scan codes of the extended keys.
enum ScanCode : uint8_t {
    ScanAltEsc = 0x01,
    ScanCtrlAt = 0x03,  // Ctrl-Space and Ctrl-@
    ScanAltBackspace = 0x0E,
    ScanShiftTab = 0x0F,
    ScanAltQ = 0x10,
    ScanAltW = 0x11,
    ScanAltE = 0x12,
    ScanAltR = 0x13,
    ScanAltT = 0x14,
    ScanAltY = 0x15,
    ScanAltU = 0x16,
    ScanAltI = 0x17,
    ScanAltO = 0x18,
    ScanAltP = 0x19,
    ScanAltLeftBracket = 0x1A,
    ScanAltRightBracket = 0x1B,
    ScanAltEnter = 0x1C,
    ScanAltA = 0x1E,
    ScanAltS = 0x1F,
    ScanAltD = 0x20,
    ScanAltF = 0x21,
    ScanAltG = 0x22,
    ScanAltH = 0x23,
    ScanAltJ = 0x24,
    ScanAltK = 0x25,
    ScanAltL = 0x26,
    ScanAltSemicolon = 0x27,
    ScanAltQuote = 0x28,
    ScanAltBackquote = 0x29,
    ScanAltBackslash = 0x2B,
    ScanAltZ = 0x2C,
    ScanAltX = 0x2D,
    ScanAltC = 0x2E,
    ScanAltV = 0x2F,
    ScanAltB = 0x30,
    ScanAltN = 0x31,
    ScanAltM = 0x32,
    ScanAltComma = 0x33,
    ScanAltPeriod = 0x34,
    ScanAltSlash = 0x35,
    ScanF1 = 0x3B,  // F1 .. F10 follow in order, as do the Shift, Ctrl and Alt forms
    ScanF2 = 0x3C,
    ScanF3 = 0x3D,
    ScanF4 = 0x3E,
    ScanF5 = 0x3F,
    ScanF6 = 0x40,
    ScanF7 = 0x41,
    ScanF8 = 0x42,
    ScanF9 = 0x43,
    ScanF10 = 0x44,
    ScanHome = 0x47,
    ScanUp = 0x48,
    ScanPgUp = 0x49,
    ScanAltKeypadMinus = 0x4A,
    ScanLeft = 0x4B,
    ScanKeypad5 = 0x4C,
    ScanRight = 0x4D,
    ScanAltKeypadPlus = 0x4E,
    ScanEnd = 0x4F,
    ScanDown = 0x50,
    ScanPgDn = 0x51,
    ScanIns = 0x52,
    ScanDel = 0x53,
    ScanShiftF1 = 0x54,
    ScanShiftF3 = 0x56,
    ScanShiftF6 = 0x59,
    ScanCtrlF1 = 0x5E,
    ScanAltF1 = 0x68,
    ScanCtrlLeft = 0x73,
    ScanCtrlRight = 0x74,
    ScanCtrlEnd = 0x75,
    ScanCtrlPgDn = 0x76,
    ScanCtrlHome = 0x77,
    ScanAlt1 = 0x78,  // Alt-1 .. Alt-9 follow in order
    ScanAlt6 = 0x7D,
    ScanAlt0 = 0x81,
    ScanAltMinus = 0x82,
    ScanAltEquals = 0x83,
    ScanCtrlPgUp = 0x84,
    ScanF11 = 0x85,
    ScanF12 = 0x86,
    ScanShiftF11 = 0x87,
    ScanShiftF12 = 0x88,
    ScanCtrlF11 = 0x89,
    ScanCtrlF12 = 0x8A,
    ScanAltF11 = 0x8B,
    ScanAltF12 = 0x8C,
    ScanCtrlUp = 0x8D,
    ScanCtrlKeypadMinus = 0x8E,
    ScanCtrlKeypad5 = 0x8F,
    ScanCtrlKeypadPlus = 0x90,
    ScanCtrlDown = 0x91,
    ScanCtrlIns = 0x92,
    ScanCtrlDel = 0x93,
    ScanCtrlTab = 0x94,
    ScanAltHome = 0x97,
    ScanAltUp = 0x98,
    ScanAltPgUp = 0x99,
    ScanAltLeft = 0x9B,
    ScanAltKeypad5 = 0x9C,
    ScanAltRight = 0x9D,
    ScanAltEnd = 0x9F,
    ScanAltDown = 0xA0,
    ScanAltPgDn = 0xA1,
    ScanAltIns = 0xA2,
    ScanAltDel = 0xA3,
    ScanAltTab = 0xA5,
    // Ctrl with digits and symbols, where a keyboard gives them codes
    ScanCtrlEquals = 0xB1,
    ScanCtrlQuote = 0xB2,
    ScanCtrlBackquote = 0xB3,
    ScanCtrlComma = 0xB4,
    ScanCtrlSlash = 0xB5,
    ScanCtrl0 = 0xB8,
    ScanCtrl1 = 0xB9,
    ScanCtrlSemicolon = 0xBA,
    ScanCtrl3 = 0xBB,
    ScanCtrl4 = 0xBC,
    ScanCtrl5 = 0xBD,
    ScanCtrlPeriod = 0xBE,
    ScanCtrl7 = 0xBF,
    ScanCtrl8 = 0xC0,
    ScanCtrl9 = 0xC1,
};

// What readChoice makes of the extended keys, so that lists and menus are
// driven by the cursor keys and their control-key twins.
constexpr uint8_t ChoiceEnd = 0x02;
constexpr uint8_t ChoicePgDn = 0x03;
constexpr uint8_t ChoiceRight = 0x04;  // also Ctrl-D
constexpr uint8_t ChoiceUp = 0x05;     // also Ctrl-E
constexpr uint8_t ChoiceHelp = 0x0A;   // F1, also Ctrl-J
constexpr uint8_t ChoiceIns = 0x0E;
constexpr uint8_t ChoicePgUp = 0x12;
constexpr uint8_t ChoiceLeft = 0x13;  // also Ctrl-S
constexpr uint8_t ChoiceHome = 0x14;
constexpr uint8_t ChoiceDown = 0x18;  // also Ctrl-X
constexpr uint8_t ChoiceDel = 0x19;   // also Ctrl-Y
// The letters of a question box's answers, folded to control codes.
constexpr uint8_t ChoiceYes = 0x0A;   // J or j in a yes/no question
constexpr uint8_t ChoiceNo = 0x0E;    // N or n
constexpr uint8_t ChoiceAll = 0x01;   // A or a
constexpr uint8_t ChoiceQuit = 0x11;  // Q or q

}  // namespace meridox

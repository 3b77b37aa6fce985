// Names of the keys and the forms in which key sequences are shown: the
// display form of menus, the hint line and the key sequence editor, and
// the compact form of a pending prefix.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// BIOS scan codes of the extended keys the default bindings and the
// readers use.
enum ScanCode : uint8_t {
    ScanAltEsc = 0x01,
    ScanCtrlAt = 0x03,
    ScanShiftTab = 0x0F,
    ScanAltY = 0x15,
    ScanAltI = 0x17,
    ScanAltS = 0x1F,
    ScanAltD = 0x20,
    ScanAltH = 0x23,
    ScanAltL = 0x26,
    ScanAltC = 0x2E,
    ScanAltB = 0x30,
    ScanF1 = 0x3B,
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
    ScanLeft = 0x4B,
    ScanRight = 0x4D,
    ScanEnd = 0x4F,
    ScanDown = 0x50,
    ScanPgDn = 0x51,
    ScanIns = 0x52,
    ScanDel = 0x53,
    ScanShiftF3 = 0x56,
    ScanShiftF6 = 0x59,
    ScanCtrlLeft = 0x73,
    ScanCtrlRight = 0x74,
    ScanCtrlEnd = 0x75,
    ScanCtrlPgDn = 0x76,
    ScanCtrlHome = 0x77,
    ScanAlt1 = 0x78,
    ScanCtrlPgUp = 0x84,
    ScanF11 = 0x85,
    ScanF12 = 0x86,
};

constexpr uint8_t ctrlKey(char letter) { return uint8_t(letter - '@'); }

// "<" + the name of the scan code + ">"; "<?>" for an unnamed code.
std::string keyNameOf(uint8_t scanCode);
// The name without brackets.
std::string_view bareKeyName(uint8_t scanCode);

struct KeyText {
    std::string text;
    bool bracketed = false;
};
// The display form of the key starting at sequence[index] (at most 20
// characters); index moves past the key.
KeyText keyDisplayText(std::string_view sequence, size_t& index);
// The display forms of all keys of a sequence, up to 80 characters.
std::string keySequenceDisplay(std::string_view sequence);
// "^K" for Ctrl-K, "+" for an extended key, the character otherwise; at
// most 80 characters.
std::string compactKeyText(std::string_view sequence);

struct KeyDisplayWidths {
    std::array<uint8_t, 256> byteWidths;   // screen width of a key byte
    std::array<uint8_t, 256> scanWidths;   // of an extended key by scan code
};
KeyDisplayWidths keyDisplayWidths();

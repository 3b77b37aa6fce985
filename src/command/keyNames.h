// Names of the keys and the forms in which key sequences are shown: the
// display form of menus, the hint line and the key sequence editor, and
// the compact form of a pending prefix.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "command/keyTable.h"
#include "platform/keyCodes.h"

namespace meridox {

// "<" + the name of the scan code + ">"; "<?>" for an unnamed code.
std::string keyNameOf(uint8_t scanCode);
// A character key's name: "<U+20AC>" for "€".
std::string characterKeyName(char32_t c);
// The name without brackets.
std::string_view bareKeyName(uint8_t scanCode);

struct KeyText {
    std::string text;
    bool bracketed = false;
};
// The display form of the key starting at sequence[index] (at most 20
// characters); index moves past the key. Extended keys show by name in key
// code mode, the editor's current one unless the caller says (the default
// is read where the call is, so these functions need no editor state).
KeyText keyDisplayText(std::string_view sequence, size_t& index, bool keyCodeMode = keySequence.keyCodeMode);
// The display forms of all keys of a sequence, up to 80 characters.
std::string keySequenceDisplay(std::string_view sequence, bool keyCodeMode = keySequence.keyCodeMode);
// "^K" for Ctrl-K, "+" for an extended key, the character otherwise; at
// most 80 characters.
std::string compactKeyText(std::string_view sequence);

struct KeyDisplayWidths {
    std::array<uint8_t, 256> byteWidths;  // screen width of a key byte
    std::array<uint8_t, 256> scanWidths;  // of an extended key by scan code
};
KeyDisplayWidths keyDisplayWidths();

}  // namespace meridox

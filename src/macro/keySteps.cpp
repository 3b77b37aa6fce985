/*
 * Splits a key string into keys by one length rule: the walk starts at byte 0 and each key's
 * length gives the start of the next.
 */
#include "macro/keySteps.h"

#include "platform/keyCodes.h"

namespace meridox {

size_t keyLengthAt(std::string_view text, size_t index, bool keyCodeMode) {
    if (index >= text.size()) return 0;
    // A 0 as the last byte fails the size test here, which also keeps the scan code read below
    // inside the text.
    const bool extended = keyCodeMode && uint8_t(text[index]) == KeyExtended && index + 1 < text.size();
    if (!extended) return 1;
    // A character key carries its character behind the scan code.
    const size_t character = 2 + CharacterPayloadBytes;
    // A character key cut short counts as 2 bytes, and what is left of its character as further
    // keys.
    if (uint8_t(text[index + 1]) == ScanCharacter && index + character <= text.size()) return character;
    return 2;
}

std::vector<size_t> keyStarts(std::string_view text, bool keyCodeMode) {
    std::vector<size_t> starts;
    findKeyStarts(text, keyCodeMode, starts);
    return starts;
}

void findKeyStarts(std::string_view text, bool keyCodeMode, std::vector<size_t>& starts) {
    starts.clear();
    for (size_t at = 0; at < text.size(); at += keyLengthAt(text, at, keyCodeMode)) starts.push_back(at);
}

}  // namespace meridox

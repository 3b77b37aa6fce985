// Where the keys of a key string begin. In key code mode a 0 byte and the
// byte after it are one key (an extended key and its scan code; a
// character key with its character's three bytes); a 0 at the very end
// has no scan code and is a key of its own. Otherwise every byte is a key
// (printer codes).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace meridox {

// The length of the key starting at index: 1, 2 or 5, never past the end;
// 0 at or behind the end.
size_t keyLengthAt(std::string_view text, size_t index, bool keyCodeMode);
// The byte index of each key's first byte, in order.
std::vector<size_t> keyStarts(std::string_view text, bool keyCodeMode);
void findKeyStarts(std::string_view text, bool keyCodeMode, std::vector<size_t>& starts);

}  // namespace meridox

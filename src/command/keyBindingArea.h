// The key binding area in the program file and the walk over its entries,
// shared by the editor and by meridox-keys, which rewrites the area in a
// program file. The layout, so that a tool finds the area by its title:
//   offset 0    26, the title's length
//   offset 1    "KEYBOARD INSTALLATION AREA"
//   offset 27   1024 as a little-endian word, the size of the entry area
//   offset 29   the entry area: entries n, n key bytes, command byte
//               (n = 1..4), ended by n = 0, the rest zero.
// Since a tool may have rewritten the entries, every walk stays inside the
// 1024 bytes and stops at the first malformed entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "command/commands.h"

namespace meridox {

constexpr int KeyAreaTitleLength = 26;
constexpr std::string_view KeyAreaTitle = "KEYBOARD INSTALLATION AREA";
constexpr int KeyEntryAreaSize = 1024;
constexpr int KeyAreaHeaderSize = 1 + KeyAreaTitleLength + 2;
constexpr int KeyAreaSize = KeyAreaHeaderSize + KeyEntryAreaSize;
constexpr int MaxKeySequence = 4;

// The area as it lies in the program file, holding the bindings the
// program is delivered with until a tool rewrites them.
extern std::array<uint8_t, KeyAreaSize> keyBindingArea;

struct KeyEntry {
    const uint8_t* keyBytes;  // inside the entry area
    int count;                // 1..MaxKeySequence
    Command command;
};

// The entry at an offset of an entry area; false at the end entry, past
// the area and at an entry that breaks the format.
bool keyEntryAt(const uint8_t* entries, int offset, KeyEntry& entry);

// The entries are well formed: each holds 1 to 4 key bytes, and they and
// the end entry fit in the area.
bool keyEntriesValid(const uint8_t* entries);

// The first (which = 0) or second (which = 1) binding of a command in an
// entry area; empty when there is none.
std::string bindingIn(const uint8_t* entries, Command command, int which);

}  // namespace meridox

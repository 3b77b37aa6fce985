// Changing the key bindings of a program file, as meridox-keys does: the
// entry area read into a list, changed, checked and written back.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/keyBindingArea.h"

namespace meridox {

struct KeyBinding {
    std::string keys;  // 1..4 key bytes
    Command command;
};

using KeyEntryBytes = std::array<uint8_t, KeyEntryAreaSize>;

// The entries of an area in table order; nothing when the area is damaged.
std::optional<std::vector<KeyBinding>> readKeyBindings(const uint8_t* entries);

enum class KeyTableProblem : uint8_t {
    None,
    KeyCount,           // an entry of no keys or of more than four
    TooLarge,           // the entries and the end entry do not fit the area
    OpenWindowUnbound,  // the program would not start without it
};
KeyTableProblem checkKeyBindings(const std::vector<KeyBinding>& bindings);
// The area's bytes for bindings that passed the check, the rest zero.
KeyEntryBytes keyEntryBytes(const std::vector<KeyBinding>& bindings);
// Bytes the entries take, the end entry included.
int keyEntriesSize(const std::vector<KeyBinding>& bindings);

// The keys as matching sees them: a letter after a plain key byte is its
// control key (^K q is ^K^Q).
std::string matchedKeys(std::string_view keys);

// The first key is no character: a character with no sequence pending is
// typed into the text, never matched.
bool startsAsCommand(std::string_view keys);

// A binding other than keys' own that begins with them or that they begin
// with: matching takes the first that agrees, so one would hide the other.
std::optional<KeyBinding> clashingBinding(const std::vector<KeyBinding>& bindings, std::string_view keys);

// The keys get the command: their entry when they have one, else a new
// entry after the command's last binding (or in command order).
void bindKeys(std::vector<KeyBinding>& bindings, std::string_view keys, Command command);
// False when the keys are bound to nothing.
bool unbindKeys(std::vector<KeyBinding>& bindings, std::string_view keys);

}  // namespace meridox

/*
 * Turns the entry area of the key table into a list of bindings and back, with the checks and
 * changes made in between. checkKeyBindings must pass before keyEntryBytes packs the list, because
 * packing reports no error. List order matters throughout: it becomes the table order, and
 * matching takes the first entry that agrees.
 */
#include "command/keyTableEditing.h"

#include <algorithm>

#include "platform/keyCodes.h"
#include "search/strings.h"

namespace meridox {

std::optional<std::vector<KeyBinding>> readKeyBindings(const uint8_t* entries) {
    if (!keyEntriesValid(entries)) return std::nullopt;
    std::vector<KeyBinding> bindings;
    KeyEntry entry;
    for (int offset = 0; keyEntryAt(entries, offset, entry); offset += entry.count + 2)
        bindings.push_back(
            {std::string(reinterpret_cast<const char*>(entry.keyBytes), size_t(entry.count)), entry.command});
    return bindings;
}

// A one-key and a two-key binding take 1 + 3 + 4 = 8 bytes.
int keyEntriesSize(const std::vector<KeyBinding>& bindings) {
    int size = 1;  // the end entry
    for (const KeyBinding& b : bindings) size += int(b.keys.size()) + 2;
    return size;
}

// Reports the first problem found, key counts before size. Clashes between bindings are not looked
// for here; clashingBinding finds those.
KeyTableProblem checkKeyBindings(const std::vector<KeyBinding>& bindings) {
    for (const KeyBinding& b : bindings)
        if (b.keys.empty() || b.keys.size() > size_t(MaxKeySequence)) return KeyTableProblem::KeyCount;
    if (keyEntriesSize(bindings) > KeyEntryAreaSize) return KeyTableProblem::TooLarge;
    const bool openWindow = std::any_of(bindings.begin(), bindings.end(),
                                        [](const KeyBinding& b) { return b.command == Command::OpenWindow; });
    return openWindow ? KeyTableProblem::None : KeyTableProblem::OpenWindowUnbound;
}

KeyEntryBytes keyEntryBytes(const std::vector<KeyBinding>& bindings) {
    // Zeroed at the start, so the byte after the last binding is already the end entry.
    KeyEntryBytes bytes{};
    size_t at = 0;
    for (const KeyBinding& b : bindings) {
        if (at + b.keys.size() + 2 >= bytes.size()) break;  // checked before: never
        bytes[at++] = uint8_t(b.keys.size());
        for (char k : b.keys) bytes[at++] = uint8_t(k);
        bytes[at++] = commandByte(b.command);
    }
    return bytes;
}

std::string matchedKeys(std::string_view keys) {
    std::string matched(keys);
    // Tests the byte before as already converted, going left to right, as appendKey does.
    for (size_t i = 1; i < matched.size(); ++i)
        if (uint8_t(matched[i - 1]) != KeyExtended) matched[i] = char(controlCodeOf(uint8_t(matched[i])));
    return matched;
}

bool startsAsCommand(std::string_view keys) {
    // No keys at all count as a blank, which is a character, so the answer is false.
    const auto first = keys.empty() ? uint8_t(' ') : uint8_t(keys[0]);
    return first < 0x20 || first == KeyCtrlBackspace;
}

std::optional<KeyBinding> clashingBinding(const std::vector<KeyBinding>& bindings, std::string_view keys) {
    for (const KeyBinding& b : bindings) {
        if (b.keys == keys) continue;
        // Comparing over the shorter length catches both directions: ^K clashes with ^K^Q
        // whichever of them is new.
        const size_t common = std::min(b.keys.size(), keys.size());
        if (b.keys.compare(0, common, keys.substr(0, common)) == 0) return b;
    }
    return std::nullopt;
}

// The keys must not be a view into the list itself, since removing their old entry would destroy
// the bytes still needed for the new one.
void bindKeys(std::vector<KeyBinding>& bindings, std::string_view keys, Command command) {
    unbindKeys(bindings, keys);
    // After the last entry of a command not above this one: the table stays
    // in command order where it was, and the new binding comes last of its
    // command.
    auto at = bindings.end();
    while (at != bindings.begin() && commandNumber(std::prev(at)->command) > commandNumber(command)) --at;
    // With commands numbered 3, 5, 5, 9 in the list, a new binding for 5 goes in before the 9.
    bindings.insert(at, {std::string(keys), command});
}

bool unbindKeys(std::vector<KeyBinding>& bindings, std::string_view keys) {
    const auto it = std::find_if(bindings.begin(), bindings.end(), [&](const KeyBinding& b) { return b.keys == keys; });
    if (it == bindings.end()) return false;
    bindings.erase(it);
    return true;
}

}  // namespace meridox

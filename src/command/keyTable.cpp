/*
 * Collects typed key bytes in the shared keySequence and looks them up in the binding table by a
 * linear walk over its entries. appendKey normalises and stores a byte, then matchKeySequence says
 * whether the bytes so far are a binding, the start of one or neither. The key strings are copies
 * taken from the same table, so deriveKeyStrings must run before they are asked for and again if
 * the table changes.
 */
#include "command/keyTable.h"

#include "command/editorState.h"
#include "command/keyNames.h"
#include "search/strings.h"

namespace meridox {

KeySequenceState keySequence;

const uint8_t* keyEntryArea() {
    const uint8_t* area = keyBindingArea.data();
    // The bytes may have been rewritten in the program file: the optimiser
    // must read them, never assume the values it compiled.
    asm volatile("" : "+r"(area));
    return area + KeyAreaHeaderSize;
}

bool keyTableValid() { return keyEntriesValid(keyEntryArea()); }

std::string bindingOf(Command command, int which) { return bindingIn(keyEntryArea(), command, which); }

void deriveKeyStrings() {
    const std::string abort = bindingOf(Command::AbortKey, 0);
    // Only the first byte of the binding is kept, even when the binding has several.
    keySequence.abortKey = abort.empty() ? DefaultAbortKey : uint8_t(abort[0]);
    keySequence.menuKeys1 = bindingOf(Command::Menu, 0);
    keySequence.menuKeys2 = bindingOf(Command::Menu, 1);
    keySequence.recordKeys1 = bindingOf(Command::ToggleMacroRecording, 0);
    keySequence.recordKeys2 = bindingOf(Command::ToggleMacroRecording, 1);
    keySequence.openWindowKeys = bindingOf(Command::OpenWindow, 0);
    keySequence.literalKeyText = compactKeyText(bindingOf(Command::LiteralChar, 0)).substr(0, 10);
}

void resetKeySequenceState() {
    keySequence = KeySequenceState{};
    deriveKeyStrings();
}

uint8_t abortKey() { return keySequence.abortKey; }
const std::string& menuKeys1() { return keySequence.menuKeys1; }
const std::string& menuKeys2() { return keySequence.menuKeys2; }
const std::string& recordKeys1() { return keySequence.recordKeys1; }
const std::string& recordKeys2() { return keySequence.recordKeys2; }
const std::string& openWindowKeys() { return keySequence.openWindowKeys; }
const std::string& literalKeyText() { return keySequence.literalKeyText; }

void appendKey(uint8_t key) {
    if (keySequence.keyCount >= MaxKeySequence) return;
    // A letter after a plain byte means its control key; a scan code is
    // taken as it is.
    KeySequenceState& k = keySequence;
    // After ^K (0Bh) a typed q is stored as 11h, the same byte ^Q gives.
    if (k.keyCount > 0 && k.typed[size_t(k.keyCount - 1)] != KeyExtended) key = controlCodeOf(key);
    k.typed[size_t(k.keyCount++)] = key;
}

// The view points into the live buffer: copy it if it must outlast the next change to the
// sequence.
std::string_view currentKeySequence() {
    return std::string_view(reinterpret_cast<const char*>(keySequence.typed.data()), size_t(keySequence.keyCount));
}

int keySequenceLength() { return keySequence.keyCount; }

// The first entry in table order that agrees decides. With ^K^Q bound, ^K alone gives Prefix and
// ^K q gives Complete; command is left as it was unless the match is complete.
KeyMatch matchKeySequence(Command& command) {
    const int length = keySequence.keyCount;
    // With no keys to compare, the first entry would agree and count as a prefix.
    if (length == 0) return KeyMatch::None;
    const uint8_t* area = keyEntryArea();
    KeyEntry entry;
    // An entry takes its key bytes plus two, the count in front and the command behind.
    for (int offset = 0; keyEntryAt(area, offset, entry); offset += entry.count + 2) {
        // An entry shorter than the keys typed can be neither their
        // binding nor the start of one.
        if (entry.count < length) continue;
        bool agree = true;
        for (int i = 0; i < length && agree; ++i) agree = entry.keyBytes[i] == keySequence.typed[size_t(i)];
        if (!agree) continue;
        if (entry.count == length) {
            command = entry.command;
            return KeyMatch::Complete;
        }
        return KeyMatch::Prefix;
    }
    return KeyMatch::None;
}

// Reading clears the flag, so one dropped sequence swallows one key at most.
bool takeDroppedScanCode() {
    const bool drop = keySequence.dropScanCode;
    keySequence.dropScanCode = false;
    return drop;
}

}  // namespace meridox

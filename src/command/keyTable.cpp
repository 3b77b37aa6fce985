#include "command/keyTable.h"

#include "command/editorState.h"
#include "command/keyNames.h"
#include "platform/keyCodes.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "search/strings.h"

namespace meridox {

KeySequenceState keys;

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
    keys.abortKey = abort.empty() ? 21 : uint8_t(abort[0]);
    keys.menuKeys1 = bindingOf(Command::Menu, 0);
    keys.menuKeys2 = bindingOf(Command::Menu, 1);
    keys.recordKeys1 = bindingOf(Command::ToggleMacroRecording, 0);
    keys.recordKeys2 = bindingOf(Command::ToggleMacroRecording, 1);
    keys.openWindowKeys = bindingOf(Command::OpenWindow, 0);
    keys.literalKeyText = compactKeyText(bindingOf(Command::LiteralChar, 0)).substr(0, 10);
}

void resetKeySequenceState() {
    keys = KeySequenceState{};
    deriveKeyStrings();
}

uint8_t abortKey() { return keys.abortKey; }
const std::string& menuKeys1() { return keys.menuKeys1; }
const std::string& menuKeys2() { return keys.menuKeys2; }
const std::string& recordKeys1() { return keys.recordKeys1; }
const std::string& recordKeys2() { return keys.recordKeys2; }
const std::string& openWindowKeys() { return keys.openWindowKeys; }
const std::string& literalKeyText() { return keys.literalKeyText; }

void appendKey(uint8_t key) {
    if (keys.keyCount >= MaxKeySequence) return;
    // A letter after a plain byte means its control key; a scan code is
    // taken as it is.
    if (keys.keyCount > 0 && keys.keySequence[size_t(keys.keyCount - 1)] != 0) key = controlCodeOf(key);
    keys.keySequence[size_t(keys.keyCount++)] = key;
}

std::string_view currentKeySequence() {
    return std::string_view(reinterpret_cast<const char*>(keys.keySequence.data()), size_t(keys.keyCount));
}

int keySequenceLength() { return keys.keyCount; }

KeyMatch matchKeySequence(Command& command) {
    const int length = keys.keyCount;
    if (length == 0) return KeyMatch::None;
    const uint8_t* area = keyEntryArea();
    KeyEntry entry;
    for (int offset = 0; keyEntryAt(area, offset, entry); offset += entry.count + 2) {
        // An entry shorter than the keys typed can be neither their
        // binding nor the start of one.
        if (entry.count < length) continue;
        bool agree = true;
        for (int i = 0; i < length && agree; ++i) agree = entry.keyBytes[i] == keys.keySequence[size_t(i)];
        if (!agree) continue;
        if (entry.count == length) {
            command = entry.command;
            return KeyMatch::Complete;
        }
        return KeyMatch::Prefix;
    }
    return KeyMatch::None;
}

void resetKeySequence() {
    keys.keyCount = 0;
    clearMessageLine();
    editor.screenDirty = true;
    editor.cursorDirty = true;
}

void showKeyPrefix() {
    if (!ringEmpty()) return;
    setMessageLine(compactKeyText(currentKeySequence()));
}

}  // namespace meridox

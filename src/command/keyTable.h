// The key binding table in the program file (the area's layout is in
// keyBindingArea.h), the key sequence being typed and its matching against
// the table, and the key strings derived from the bindings at start. The
// program reads the entries through a fixed reference, never by searching
// for the title.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "command/commands.h"
#include "command/keyBindingArea.h"
#include "platform/keyCodes.h"

namespace meridox {

// The abort key when the table binds none to Command::AbortKey.
constexpr uint8_t DefaultAbortKey = ctrlKey('U');

// The entry area as the program sees it at run time.
const uint8_t* keyEntryArea();

struct KeySequenceState {
    std::array<uint8_t, MaxKeySequence> typed{};  // the bytes of the sequence typed so far (appendKey)
    int keyCount = 0;                             // 0 = no sequence in progress

    // Derived from the table at start; empty when the binding is missing.
    uint8_t abortKey = DefaultAbortKey;
    std::string menuKeys1, menuKeys2;      // the first and second binding of the menu command
    std::string recordKeys1, recordKeys2;  // those of macro recording
    std::string openWindowKeys;            // the first binding of the open-window command
    std::string literalKeyText;            // compact form, at most 10 characters

    // Extended keys show by name; off while printer codes are edited.
    bool keyCodeMode = true;
    // A sequence was dropped at the 00h of an extended key: its scan code,
    // still to come, goes with it (set by dropKeySequence).
    bool dropScanCode = false;
};
extern KeySequenceState keySequence;

// The sequence emptied, the derived strings computed from the table, the
// display in key code mode.
void resetKeySequenceState();
// Computes the derived key strings from the table (start-up).
void deriveKeyStrings();

uint8_t abortKey();
const std::string& menuKeys1();
const std::string& menuKeys2();
const std::string& recordKeys1();
const std::string& recordKeys2();
const std::string& openWindowKeys();
const std::string& literalKeyText();

// The entries are well formed: each holds 1 to 4 key bytes, and they and
// the end entry fit in the area. Start-up refuses a table that is not.
bool keyTableValid();

enum class KeyMatch : uint8_t { Complete = 0, None = 1, Prefix = 2 };

// Adds a byte to the sequence; a letter after a plain byte becomes its
// control code (Ctrl-K q and Ctrl-K Ctrl-Q are one sequence). A full
// sequence takes no more bytes.
void appendKey(uint8_t key);
// Matches the sequence against the table; command is set on a complete
// match.
KeyMatch matchKeySequence(Command& command);
// True (once) for the scan code that dropKeySequence left to be dropped.
bool takeDroppedScanCode();
std::string_view currentKeySequence();
int keySequenceLength();

// The first (which = 0) or second (which = 1) binding of a command; empty
// when there is none.
std::string bindingOf(Command command, int which);

}  // namespace meridox

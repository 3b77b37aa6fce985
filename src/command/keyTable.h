// The key binding table in the program file, the key sequence being typed
// and its matching against the table, and the key strings derived from
// the bindings at start.
//
// The binding area is laid out so that an installation tool can find it in
// the program file by its title and rewrite it:
//   offset 0    26, the title's length
//   offset 1    "KEYBOARD INSTALLATION AREA"
//   offset 27   1024 as a little-endian word, the size of the entry area
//   offset 29   the entry area: entries n, n key bytes, command byte
//               (n = 1..4), ended by n = 0, the rest zero.
// The program reads the entries through a fixed reference, never by
// searching for the title. Since a tool may have rewritten them, every
// walk stays inside the 1024 bytes and stops at the first malformed entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "command/commands.h"
#include "platform/keyCodes.h"

namespace meridox {

constexpr int KeyAreaTitleLength = 26;
constexpr int KeyEntryAreaSize = 1024;
constexpr int KeyAreaHeaderSize = 1 + KeyAreaTitleLength + 2;
constexpr int KeyAreaSize = KeyAreaHeaderSize + KeyEntryAreaSize;
constexpr int MaxKeySequence = 4;
// The abort key when the table binds none to Command::AbortKey.
constexpr uint8_t DefaultAbortKey = ctrlKey('U');

// The area as it lies in the program file.
extern std::array<uint8_t, KeyAreaSize> keyBindingArea;

// The entry area as the program sees it at run time.
const uint8_t* keyEntryArea();


struct KeySequenceState {
    std::array<uint8_t, MaxKeySequence> typed{};
    int keyCount = 0;  // 0 = no sequence in progress

    // Derived from the table at start; empty when the binding is missing.
    uint8_t abortKey = DefaultAbortKey;
    std::string menuKeys1, menuKeys2;
    std::string recordKeys1, recordKeys2;
    std::string openWindowKeys;
    std::string literalKeyText;  // compact form, at most 10 characters

    // Extended keys show by name; off while printer codes are edited.
    bool keyCodeMode = true;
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
void resetKeySequence();
// The compact form of the pending sequence on the message line, when no
// key is waiting in the ring.
void showKeyPrefix();
std::string_view currentKeySequence();
int keySequenceLength();

// The first (which = 0) or second (which = 1) binding of a command; empty
// when there is none.
std::string bindingOf(Command command, int which);

}  // namespace meridox

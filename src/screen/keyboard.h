// Keyboard input: the type-ahead ring every key passes through, the abort
// key of long operations, macro recording on the way into the ring, and
// the readers built on it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/keyCodes.h"

namespace meridox {

constexpr int KeyRingSize = 256;
constexpr int KeysPerPoll = 6;

struct KeyboardState {
    std::array<uint8_t, KeyRingSize> keyRing{};  // the type-ahead ring
    int ringHead = 0;                            // where the next key from the keyboard goes
    int ringTail = 0;                            // the next key to be taken
    bool abortShowing = false;                   // the abort message is on the screen; the abort key is not taken again
    bool inputInsertMode = true;                 // input lines insert; toggled with Ins in an input line
    // The last byte moved from the console began an extended key, so the
    // next one is its scan code.
    bool scanCodeNext = false;
    // The 0 of an extended key was recorded: its scan code goes with it.
    bool recordScanCode = false;
    // Counts the flushes of the ring: every message box makes them, so a
    // macro run from a command can tell that one came up.
    int flushCount = 0;
    // The last byte taken was the 0 of an extended key: the next one is
    // its scan code.
    bool takingScanCode = false;
    // The character of the character key (ScanCharacter) taken last; its
    // three bytes are taken with the scan code. 0 when they were damaged.
    char32_t typedCharacter = 0;
};
extern KeyboardState keyboard;

// Macro recording lies above the keyboard: start-up sets this hook, which
// takes every key byte while editor.macroRecording is on. False: the
// recording is full and ends.
struct KeyboardHooks {
    bool (*recordKey)(uint8_t key, bool firstByte) = nullptr;
};
extern KeyboardHooks keyboardHooks;

void resetKeyboardState();

// A set of key bytes for the readers that wait for one of several keys.
struct KeySet {
    std::bitset<256> bits;
    KeySet() = default;
    KeySet(std::initializer_list<uint8_t> keys) {
        for (uint8_t k : keys) bits.set(k);
    }
    bool contains(uint8_t key) const { return bits.test(key); }
};

// Moves up to six bytes from the console into the ring; true when the ring
// holds a key afterwards.
bool pollKeyboard();
// The test of all interruptible work.
bool keyWaiting();
// The ring holds no key (the console is not asked).
bool ringEmpty();
int keysInRing();
// Removes the next key byte; 0 when the ring is empty. The scan code of a
// character key takes its three further bytes with it (typedCharacter).
uint8_t takeKey();
// The character typed as text that the scan code just taken stands for
// (a text scan code's, or the character key's); 0 for any other scan code.
char32_t characterOfTextKey(uint8_t scanCode);
// Puts a byte in front of all waiting ones; false (message 21) when the
// ring is full.
bool pushKeyFront(uint8_t key);
// Puts the bytes in front so that they come out in their order; counts
// the bytes that found room in macroKeysPending. Returns that number.
int pushKeysFront(std::string_view keys);
void flushKeys();
// Waits for a key in the ring, giving the printer its slices meanwhile;
// false when escPressed stopped the wait. A paste that comes before any key
// is dropped (with a beep): this reader takes no pastes.
bool waitForKey();
enum class Arrival : uint8_t { Key, Paste, Escape };
// The same for a reader that takes pastes too: Paste when one is next
// (consoleTakePaste then has it).
Arrival waitForKeyOrPaste();
// The next key byte, or 0 when escPressed is set.
uint8_t readKey();
// Waits for a key of the set: plain keys folded to upper case, extended
// keys translated to control codes (End 02h, PgDn 03h, ... F1 0Ah, any
// other 00h). Returns at once (0) when escPressed becomes set.
uint8_t readChoice(const KeySet& allowed);
// The control code readChoice makes of an extended key's scan code.
uint8_t translateChoiceKey(uint8_t scanCode);

}  // namespace meridox

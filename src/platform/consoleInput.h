// The console's own key buffer, shared by both backends: BIOS key bytes
// waiting to be read, and the decoder that fills it from terminal bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/keyDecoder.h"

namespace meridox {

// A paste waiting among the keys.
struct ConsolePaste {
    size_t keysBefore = 0;  // keys still to be read before it (after the paste ahead of it)
    std::string text;       // as the terminal sent it (UTF-8)
};

struct ConsoleInputState {
    std::deque<uint8_t> keys;                // BIOS key bytes, oldest first
    std::deque<ConsolePaste> pastes;         // oldest first; a key behind one waits for it
    std::deque<uint64_t> scrollLockToggles;  // key bytes read (keysRead) at which F12 toggles Scroll Lock; oldest first
    uint64_t keysRead = 0;                   // key bytes read from the buffer since the reset
    KeyDecoder decoder;                      // the terminal bytes of a key not yet complete
    int escapeDelay = DefaultEscapeDelay;    // ms that tell a lone Esc from an Alt key (MERIDOX_ESCDELAY)
    EmergencyHandler emergencyHandler = nullptr;  // called on SIGHUP and SIGTERM; start-up sets it
    bool emergencyRunning = false;                // the handler runs; a second signal does not start it again
};
extern ConsoleInputState consoleInput;

// Empties the buffer and the decoder; the emergency handler is kept.
void resetConsoleInput();

// Terminal bytes (or none, to let a waiting ESC time out) through the
// decoder: keys into the buffer, F12 toggles the emulated Scroll Lock when
// the keys before it have been read, mouse reports go to the mouse driver. Returns the number of characters
// dropped for want of a code page 437 form (the backend beeps).
int feedTerminalInput(std::string_view bytes, int64_t nowMs);

// A key can be read now: one is waiting and no paste comes before it.
bool consoleKeyAhead();

// Calls the emergency handler (once at a time); false when none is set.
bool runEmergencyHandler();

}  // namespace meridox

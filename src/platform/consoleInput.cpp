/*
 * Queues decoded key bytes, pastes and Scroll Lock toggles so that a reader meets them in the
 * order they were typed. feedTerminalInput() fills the queues; consoleReadKey() and
 * consoleTakePaste() empty them, each refusing while it is the other's turn. A paste counts the
 * keys still ahead of it, a toggle the total of keys read, so removing a key must update both.
 */
#include "platform/consoleInput.h"

#include "platform/host.h"
#include "platform/mouseDriver.h"
#include "platform/videoBios.h"

namespace meridox {

ConsoleInputState consoleInput;

namespace {

// Scroll Lock is a state, not a key; typed ahead as F12 Enter F12, the
// Enter must still find it on.
void toggleScrollLockWhenDue() {
    while (!consoleInput.scrollLockToggles.empty() && consoleInput.scrollLockToggles.front() <= consoleInput.keysRead) {
        consoleInput.scrollLockToggles.pop_front();
        biosDataArea()[BdaKeyboardFlags] ^= KbScrollLock;
    }
}

}  // namespace

void resetConsoleInput() {
    consoleInput.keys.clear();
    consoleInput.pastes.clear();
    consoleInput.scrollLockToggles.clear();
    consoleInput.keysRead = 0;
    consoleInput.decoder = KeyDecoder{};
    consoleInput.escapeDelay = escapeDelayFromEnvironment();
    consoleInput.emergencyRunning = false;
}

int feedTerminalInput(std::string_view bytes, int64_t nowMs) {
    DecodedInput in;
    decodeTerminalInput(consoleInput.decoder, bytes, nowMs, consoleInput.escapeDelay, in);
    // Keys already waiting behind the last paste come before the new ones.
    size_t behindLastPaste = consoleInput.keys.size();
    // With 5 keys waiting and pastes whose keysBefore are 2 and 1, 2 keys remain. New pastes after
    // 3 and 4 new keys then get 2 + 3 - 0 = 5 and 0 + 4 - 3 = 1.
    for (const ConsolePaste& p : consoleInput.pastes) behindLastPaste -= p.keysBefore;
    size_t placed = 0;
    for (DecodedPaste& p : in.pastes) {
        consoleInput.pastes.push_back({behindLastPaste + p.afterKeys - placed, std::move(p.text)});
        behindLastPaste = 0;
        placed = p.afterKeys;
    }
    // Taken before the new keys are appended, or keys.size() would include them.
    const uint64_t firstKey = consoleInput.keysRead + consoleInput.keys.size();
    for (size_t at : in.scrollLockAt) consoleInput.scrollLockToggles.push_back(firstKey + at);
    for (char c : in.keys) consoleInput.keys.push_back(uint8_t(c));
    // An F12 with no unread key before it is due now.
    toggleScrollLockWhenDue();
    for (const MouseReport& r : in.mouse) mouseFeed(r);
    return in.beeps;
}

bool runEmergencyHandler() {
    // Also false while the handler is running.
    if (!consoleInput.emergencyHandler || consoleInput.emergencyRunning) return false;
    consoleInput.emergencyRunning = true;
    consoleInput.emergencyHandler();
    consoleInput.emergencyRunning = false;
    return true;
}

void setEmergencyHandler(EmergencyHandler handler) { consoleInput.emergencyHandler = handler; }

uint8_t consoleReadKey() {
    if (!consoleKeyAhead()) return 0;
    const uint8_t b = consoleInput.keys.front();
    consoleInput.keys.pop_front();
    // Later pastes count from the one ahead, so only the front changes; consoleKeyAhead() ensured
    // it is above 0.
    if (!consoleInput.pastes.empty()) --consoleInput.pastes.front().keysBefore;
    ++consoleInput.keysRead;
    toggleScrollLockWhenDue();
    return b;
}

bool consoleKeyAhead() {
    return !consoleInput.keys.empty() && (consoleInput.pastes.empty() || consoleInput.pastes.front().keysBefore > 0);
}

bool consolePasteWaiting() { return !consoleInput.pastes.empty() && consoleInput.pastes.front().keysBefore == 0; }

std::string consoleTakePaste() {
    if (!consolePasteWaiting()) return {};
    std::string text = std::move(consoleInput.pastes.front().text);
    consoleInput.pastes.pop_front();
    return text;
}

}  // namespace meridox

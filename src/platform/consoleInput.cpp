#include "platform/consoleInput.h"

#include "platform/host.h"
#include "platform/mouseDriver.h"
#include "platform/videoBios.h"

namespace meridox {

ConsoleInputState consoleInput;

void resetConsoleInput() {
    consoleInput.keys.clear();
    consoleInput.decoder = KeyDecoder{};
    consoleInput.escapeDelay = escapeDelayFromEnvironment();
    consoleInput.emergencyRunning = false;
}

int feedTerminalInput(std::string_view bytes, int64_t nowMs) {
    DecodedInput in;
    decodeTerminalInput(consoleInput.decoder, bytes, nowMs, consoleInput.escapeDelay, in);
    for (char c : in.keys) consoleInput.keys.push_back(uint8_t(c));
    if (in.scrollLockToggles & 1) biosDataArea()[BdaKeyboardFlags] ^= KbScrollLock;
    for (const MouseReport& r : in.mouse) mouseFeed(r);
    return in.beeps;
}

bool runEmergencyHandler() {
    if (!consoleInput.emergencyHandler || consoleInput.emergencyRunning) return false;
    consoleInput.emergencyRunning = true;
    consoleInput.emergencyHandler();
    consoleInput.emergencyRunning = false;
    return true;
}

void setEmergencyHandler(EmergencyHandler handler) { consoleInput.emergencyHandler = handler; }

uint8_t consoleReadKey() {
    if (consoleInput.keys.empty()) return 0;
    const uint8_t b = consoleInput.keys.front();
    consoleInput.keys.pop_front();
    return b;
}

}  // namespace meridox

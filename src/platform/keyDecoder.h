// Terminal input bytes -> BIOS key bytes (one byte, or 00h and the scan
// code), decoded by our own rules rather than by terminfo, so that every
// terminal's forms of a key give the same PC key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace meridox {

// One SGR mouse report as the terminal sent it (1-based cells).
struct MouseReport {
    int buttonCode = 0;  // b of ESC[<b;x;yM: 0 left, 1 middle, 2 right, +32 motion, 64/65 wheel
    int column = 1;
    int row = 1;
    bool press = true;  // M; false for the release m
};

// A bracketed paste, whole: the bytes between ESC[200~ and ESC[201~ as the
// terminal sent them (UTF-8), never decoded as keys.
struct DecodedPaste {
    size_t afterKeys = 0;  // it comes after this many bytes of keys
    std::string text;
};

struct DecodedInput {
    std::string keys;                  // BIOS key bytes in order
    std::vector<DecodedPaste> pastes;  // in order, placed among the keys
    int beeps = 0;                     // characters dropped (no code page 437 form)
    std::vector<size_t> scrollLockAt;  // plain F12 presses: each toggles Scroll Lock once this many
                                       // bytes of these keys are read, so the keys after it see the new state
    std::vector<MouseReport> mouse;
};

struct KeyDecoder {
    std::string pending;       // bytes of a sequence not complete yet
    int64_t pendingSince = 0;  // when they arrived (ms)
    bool pasting = false;      // inside a bracketed paste: bytes are text
    std::string pasted;        // the paste so far
    bool pasteCut = false;     // the paste outgrew MaxPasteBytes
};

// A paste longer than this is cut (with a beep), so that a terminal that
// never ends one cannot take all memory.
constexpr size_t MaxPasteBytes = size_t(64) << 20;

constexpr int DefaultEscapeDelay = 25;

// Decodes the new bytes together with what was pending. A sequence cut
// short at the end waits for more bytes until escapeDelay ms have passed
// since its start; then a lone ESC is the Esc key, ESC [ and ESC O are Alt
// keys, and any other unfinished sequence is dropped. Call with no bytes to
// let a waiting sequence time out.
void decodeTerminalInput(KeyDecoder& decoder, std::string_view bytes, int64_t nowMs, int escapeDelay,
                         DecodedInput& out);

// Milliseconds until a waiting sequence times out; -1 when nothing waits
// (or a paste is coming in, which waits for its end however long it takes).
int decoderTimeout(const KeyDecoder& decoder, int64_t nowMs, int escapeDelay);

// MERIDOX_ESCDELAY in ms (0..5000), else DefaultEscapeDelay.
int escapeDelayFromEnvironment();

// The BIOS bytes of an Alt key typed as ESC + byte ("" when that byte has
// no Alt form and stays a plain key).
std::string altKeyOf(uint8_t byte);

}  // namespace meridox

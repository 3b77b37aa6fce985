// libFuzzer target: the terminal key decoder over any bytes a terminal
// (or a paste, or a mouse) may send, split into reads and spread in time
// as the input says. Every byte ends as keys, a beep, a mouse report or a
// dropped sequence; nothing waits longer than the escape delay.
//   input: pairs of (read length and time step, ...) then the bytes
#include <cstdint>
#include <string_view>

#include "tests/fuzz/fuzzSupport.h"
#include "platform/keyDecoder.h"

using namespace meridox;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int delay = 1 + data[0] % 64;
    KeyDecoder decoder;
    DecodedInput out;
    int64_t now = 0;
    size_t at = 1;
    while (at < size) {
        const uint8_t control = data[at++];
        const size_t length = std::min<size_t>(1 + (control & 0x1F), size - at);
        now += control >> 5;
        decodeTerminalInput(decoder, std::string_view(reinterpret_cast<const char*>(data + at), length), now, delay,
                            out);
        at += length;
        const int wait = decoderTimeout(decoder, now, delay);
        fuzzCheck(wait <= delay, "a sequence waits at most the escape delay");
        fuzzCheck(decoder.pending.size() <= size, "nothing pending that was not sent");
    }
    now += delay + 1;
    decodeTerminalInput(decoder, {}, now, delay, out);
    fuzzCheck(decoderTimeout(decoder, now, delay) == -1, "after the delay nothing waits");
    // Key bytes are whole: an extended key's 00h has its scan code.
    for (size_t i = 0; i < out.keys.size(); ++i)
        if (out.keys[i] == '\0') fuzzCheck(++i < out.keys.size(), "a 00h is followed by its scan code");
    for (const MouseReport& m : out.mouse) fuzzCheck(m.column >= 1 && m.row >= 1, "mouse cells count from 1");
    return 0;
}

// libFuzzer target: the key binding area as an installation tool may have
// rewritten it in the program file. A malformed table is refused; a valid
// one derives its key strings and matches any typed sequence inside the
// area's 1024 bytes.
//   input: the entry area, then the bytes typed
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "command/commandTable.h"
#include "command/commands.h"
#include "command/keyPrefix.h"
#include "command/keyTable.h"
#include "tests/fuzz/fuzzSupport.h"

using namespace meridox;

namespace {

std::array<uint8_t, KeyAreaSize> shippedArea;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzStart();
    shippedArea = keyBindingArea;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte says how much of the rest is the table.
    if (size < 1) return 0;
    const size_t tableSize = std::min<size_t>({size - 1, size_t(KeyEntryAreaSize), size_t(data[0]) * 5});
    std::fill(keyBindingArea.begin() + KeyAreaHeaderSize, keyBindingArea.end(), uint8_t(0));
    std::memcpy(keyBindingArea.data() + KeyAreaHeaderSize, data + 1, tableSize);
    if (keyTableValid()) {
        deriveKeyStrings();
        fuzzCheck(literalKeyText().size() <= 10, "the compact form fits");
        for (int c = 0; c < CommandCount; ++c) {
            fuzzCheck(bindingOf(Command(c), 0).size() <= size_t(MaxKeySequence), "a binding of 1 to 4 keys");
            fuzzCheck(bindingOf(Command(c), 1).size() <= size_t(MaxKeySequence), "a binding of 1 to 4 keys");
        }
        resetKeySequence();
        for (size_t i = 1 + tableSize; i < size; ++i) {
            appendKey(data[i]);
            Command command{};
            const KeyMatch match = matchKeySequence(command);
            fuzzCheck(keySequenceLength() <= MaxKeySequence, "a sequence of at most 4 keys");
            // A number beyond the command table runs nothing.
            if (match == KeyMatch::Complete)
                fuzzCheck(commandNumber(command) < CommandCount || !commandRow(command).handler,
                          "a match runs a command or none");
            if (match != KeyMatch::Prefix) resetKeySequence();
        }
        resetKeySequence();
    }
    keyBindingArea = shippedArea;
    deriveKeyStrings();
    return 0;
}

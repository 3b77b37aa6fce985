// A few thousand seeded random inputs through the macro code: random bytes,
// and well-formed macro files with random damage.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <vector>

#include "tests/support/tempDir.h"
#include "macro/macroFile.h"
#include "tests/macro/macroFuzz.h"
#include "tests/support/editorTest.h"

namespace {

// A macro file of random slots, then damaged in one of several ways.
std::vector<uint8_t> damagedFile(std::mt19937& random) {
    std::vector<uint8_t> file;
    const auto byte = [&] { return uint8_t(random() & 0xFF); };
    const auto field = [&](size_t most) {
        // Key strings rich in 0 bytes, so that extended keys and lone 0s occur.
        const size_t length = random() % (most + 1);
        file.push_back(uint8_t(length));
        for (size_t i = 0; i < length; ++i) file.push_back(random() % 4 == 0 ? 0 : byte());
    };
    for (int slot = 0; slot < 10; ++slot) {
        field(random() % 8 == 0 ? 255 : 60);
        field(random() % 8 == 0 ? 255 : 40);
    }
    switch (random() % 4) {
    case 0: file.resize(random() % (file.size() + 1)); break;  // cut short
    case 1: file[random() % file.size()] = byte(); break;      // a length changed
    case 2: file.push_back(byte()); break;                     // a byte too many
    default: break;                                            // whole
    }
    return file;
}

TEST(MacroFuzz, RandomFilesAndKeysBreakNoRule) {
    EditorTest::start();
    const TempDir folder;
    setFuzzFolder(folder.path);
    setFuzzReport([](const char* rule) { ADD_FAILURE() << rule; });

    std::mt19937 random(20240611);
    for (int run = 0; run < 2000; ++run) {
        std::vector<uint8_t> input(4);
        for (uint8_t& b : input) b = uint8_t(random());
        if (run % 2 == 0) {
            // The signature goes in front of a well-formed file.
            input[0] = uint8_t(input[0] & ~0x40);
            const std::vector<uint8_t> file = damagedFile(random);
            input[3] = uint8_t(255 * file.size() / (file.size() + 48));
            input.insert(input.end(), file.begin(), file.end());
        }
        const size_t more = random() % 48;
        for (size_t i = 0; i < more; ++i) input.push_back(random() % 5 == 0 ? 0 : uint8_t(random()));
        fuzzMacroInput(input);
        if (HasFailure()) {
            ADD_FAILURE() << "run " << run;
            break;
        }
    }
    setFuzzReport(nullptr);
    EditorTest::stop();
}

}  // namespace

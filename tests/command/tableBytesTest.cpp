// The key binding area, the menu table and the message catalogue are stored
// formats: an installation tool rewrites the first in the program file, and
// the other two are read by position. Their bytes are pinned here against
// tableBytes/*.bin, which were written from a build made before their
// sources were rewritten with names, so a change of the sources that moves
// a byte fails here.
//
// A deliberate change of a table (a new message, a new binding) writes the
// new reference with MERIDOX_WRITE_TABLE_BYTES=1 set for one run of this
// test; the changed .bin files then go into the same commit.

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "command/keyTable.h"
#include "command/messages.h"
#include "menu/menuTable.h"

using namespace meridox;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    Bytes bytes(size_t(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

std::string referencePath(const char* name) {
    return std::string(MERIDOX_SOURCE_DIR) + "/tests/command/tableBytes/" + name;
}

size_t occurrences(const Bytes& haystack, const Bytes& needle) {
    size_t count = 0;
    const uint8_t* at = haystack.data();
    const uint8_t* end = haystack.data() + haystack.size();
    while (const void* found = memmem(at, size_t(end - at), needle.data(), needle.size())) {
        ++count;
        at = static_cast<const uint8_t*>(found) + 1;
    }
    return count;
}

TEST(TableBytes, TablesAreTheReferenceBytesAndLieInTheProgramFile) {
    struct Case {
        const char* file;
        std::span<const uint8_t> bytes;
        bool once;  // an installation tool must find it without doubt
    };
    const Case cases[] = {
        {"keyBindingArea.bin", std::span<const uint8_t>(keyBindingArea.data(), keyBindingArea.size()), true},
        {"menuTable.bin", menuTableBytes(), false},
        {"messageTable.bin", messageTableBytes(), false},
    };
    const Bytes program = readFile(MERIDOX_BINARY);
    ASSERT_FALSE(program.empty());
    const bool write = std::getenv("MERIDOX_WRITE_TABLE_BYTES") != nullptr;
    for (const Case& c : cases) {
        const Bytes built(c.bytes.begin(), c.bytes.end());
        if (write) {
            std::ofstream(referencePath(c.file), std::ios::binary)
                .write(reinterpret_cast<const char*>(built.data()), std::streamsize(built.size()));
            continue;
        }
        const Bytes reference = readFile(referencePath(c.file));
        ASSERT_FALSE(reference.empty()) << c.file;
        ASSERT_EQ(built.size(), reference.size()) << c.file;
        const auto differ = std::mismatch(built.begin(), built.end(), reference.begin());
        EXPECT_TRUE(differ.first == built.end())
            << c.file << " differs first at offset " << (differ.first - built.begin());
        // Unoptimised builds may keep a second copy of a constant table.
        const size_t found = occurrences(program, reference);
        if (c.once) EXPECT_EQ(found, 1u) << c.file << " in " << MERIDOX_BINARY;
        else EXPECT_GE(found, 1u) << c.file << " in " << MERIDOX_BINARY;
    }
}

}  // namespace

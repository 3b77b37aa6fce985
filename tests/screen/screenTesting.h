// A freshly reset editor on the headless machine for the tests of the
// screen and keyboard layer, with keys that arrive while the editor waits.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the screen showed when the editor went to sleep waiting for a key.
struct Snapshot {
    std::vector<std::string> rows;  // rows 1..screen rows, code page 437
    int cursorRow = 0, cursorColumn = 0;
    uint16_t cursorShape = 0;
    bool contains(std::string_view text) const;
    int rowOf(std::string_view text) const;  // 1-based, 0 when absent
};

// Thrown out of the editor when it waits and no keys are left to give.
struct OutOfKeys {};

class ScreenTest : public ::testing::Test {
public:
    // The whole screen as it is now.
    static Snapshot screen();

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts over on a machine of that height and colour.
    void restart(int rows, bool colour = true);
    // Keys in the console buffer now (BIOS bytes).
    static void typeNow(std::string_view bytes);
    // One segment of keys per wait of the editor, in order; after the last
    // one a wait throws OutOfKeys.
    static void typeLater(std::initializer_list<std::string_view> segments);
    static const std::vector<Snapshot>& snapshots();
    // Every cell of the current screen rows.
    static std::vector<uint8_t> videoBytes();
};

// Changes to the key binding area for one test, undone on every way out
// (the derived key strings are computed from the changed table at once).
class KeyAreaPatch {
public:
    KeyAreaPatch();
    ~KeyAreaPatch();
    KeyAreaPatch(const KeyAreaPatch&) = delete;
    KeyAreaPatch& operator=(const KeyAreaPatch&) = delete;
    uint8_t* entries();
    // Puts entry bytes in front of the table, moving the rest back.
    void insertAtHead(std::span<const uint8_t> entryBytes);
    // Replaces the whole entry area (the rest is zero).
    void replace(std::span<const uint8_t> entryBytes);

private:
    std::vector<uint8_t> saved;
};

// Byte strings with embedded zeros: bytes("\x00\x3B") keeps both.
template <size_t N>
std::string bytes(const char (&s)[N]) {
    return std::string(s, N - 1);
}

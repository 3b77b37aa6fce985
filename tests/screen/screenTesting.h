// The fixture of the screen and keyboard layer's tests: the fresh editor
// of EditorTest without a window (a test puts one there where it needs
// one), whose waits throw OutOfReplies when the queued keys are used up.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/windows.h"
#include "tests/support/editorTest.h"

struct ScreenTest : EditorTest {
    void SetUp() override { start(); }

    // Starts over on a machine of that height and colour.
    static void start(int rows = 25, bool colour = true) {
        EditorTest::start(rows, colour);
        resetWindowState();
        throwWhenOutOfReplies();
    }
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

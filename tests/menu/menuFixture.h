// A fresh editor on the headless machine for direct calls into the menus,
// the choice list, the help viewer and the settings dialogs: subsystems
// initialised as start-up does, one window, the menus built. Keys are
// handed over one string per wait of the editor; a wait with none left
// throws OutOfMenuKeys, so no test can hang.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/window.h"

using namespace meridox;

struct OutOfMenuKeys {};

struct MenuFixture : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    // Starts over on a screen of that height.
    void restart(int rows, bool colour = true);

    // One key string (key names as in the harness: "<F10>", "^K", text)
    // per wait of the editor.
    static void keysAtWaits(std::initializer_list<std::string_view> segments);
    // Drops the key strings not used yet.
    static void forgetPendingKeys();
    // The screens seen at each wait, as code page 437 rows.
    static const std::vector<std::vector<std::string>>& screensAtWaits();
    static bool anyScreenShows(std::string_view text);
    static std::string row(int r);
    static uint8_t attributeAt(int r, int column);

    // A text of these lines in the current window, which counts as open.
    static void openText(const std::vector<std::string>& lines);
    static Window* current() { return windows.currentWindow; }
};

// Help files written for a test into a folder of its own, opened as the
// editor's help file.
struct HelpTopicText {
    int topic;
    std::string bytes;  // the text exactly as stored
};
std::string buildHelpFile(const std::vector<HelpTopicText>& topics);
// Writes the bytes as the help file and opens it; the file is removed with
// the fixture.
void useHelpFile(const std::string& fileBytes);

// The fixture of the menu, choice list, help viewer and settings dialog
// tests: the fresh editor of EditorTest with the menus built and its
// window not counted as open until a test sets a text, whose waits throw
// OutOfReplies when the queued keys are used up, so that no test can hang
// in a dialog.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/window.h"
#include "tests/support/editorTest.h"

using namespace meridox;

struct MenuFixture : EditorTest {
    void SetUp() override { start(); }
    void TearDown() override;

    // Starts over on a screen of that height.
    static void start(int rows = 25, bool colour = true);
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

// A fresh editor on the headless machine for the typing and deleting
// tests: one window on a text given line by line, driven by direct calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/startup.h"
#include "config/settings.h"
#include "core/block.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/typing.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "support/freshEditor.h"

using namespace meridox;

// The message boxes shown while a test runs (read when the box waits for
// its key; Esc closes it).
struct ShownMessages {
    static bool shown(std::string_view text) { return freshEditor::shown(text); }
};

class TypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshEditor::start();
        w = windows.currentWindow;
        freshEditor::plainSettings(w);
    }
    void TearDown() override { freshEditor::stop(); }

    // Replaces the window's text; the cursor goes to line 1, column 1.
    void setText(const std::vector<std::string>& lines) { freshEditor::setText(w, lines); }

    // The text as strings without trailing blanks.
    std::vector<std::string> text() const { return freshEditor::textOf(w); }
    static std::string lineText(const Line* l) { return freshEditor::lineText(l); }

    Line* lineAt(int n) const { return freshEditor::lineAt(w, n); }
    // The cursor to line n, column c (the window follows).
    void at(int n, int c) { freshEditor::cursorTo(w, n, c); }
    int currentLineNumber() const { return freshEditor::numberOf(w, w->currentLine); }
    void type(std::string_view s) {
        for (char ch : s) typeCharacter(uint8_t(ch), false);
    }
    // Leaves only `bytes` of heap beyond the reserve (and what is in use).
    static void leaveHeap(uint64_t bytes) { freshEditor::leaveHeap(bytes); }

    Window* w = nullptr;
};

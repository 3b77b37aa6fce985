// A fresh editor on the headless machine for direct calls into the search
// and editing commands: one window on a text given line by line. Keys for
// prompts are queued before a command runs; each time the editor waits
// with no key left, the screen is kept and the next reply is given (Esc
// when there is none), so message boxes can be checked afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messages.h"
#include "command/startup.h"
#include "config/settings.h"
#include "core/block.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "search/find.h"
#include "support/freshEditor.h"

using namespace meridox;

struct EditFixture : ::testing::Test {
    void SetUp() override {
        freshEditor::start();
        w = windows.currentWindow;
        freshEditor::plainSettings(w);
    }
    void TearDown() override { freshEditor::stop(); }

    // Replaces the window's text; the cursor goes to line 1, column 1.
    // Lines get buffers of their exact length, as a loaded file has.
    void setText(const std::vector<std::string>& lines) { freshEditor::setText(w, lines, true); }
    // The text as strings without trailing blanks.
    std::vector<std::string> text() const { return freshEditor::textOf(w); }
    static std::string lineText(const Line* l) { return freshEditor::lineText(l); }
    Line* lineAt(int n) const { return freshEditor::lineAt(w, n); }
    // The cursor to line n, column c.
    void at(int n, int c) { freshEditor::cursorTo(w, n, c); }
    int cursorLine() const { return freshEditor::numberOf(w, w->currentLine); }

    // Keys read by the next prompts (BIOS bytes), and the replies for the
    // waits that come when they are used up.
    static void typeKeys(std::string_view bytes) { headlessPushKeys(bytes); }
    static void replies(std::vector<std::string> r) { freshEditor::replies(std::move(r)); }
    // Some wait showed this text (code page 437).
    static bool shown(std::string_view text) { return freshEditor::shown(text); }
    // The message box of message n was shown.
    static bool shownMessage(int n) { return shown(messageText(n)); }
    static int waits() { return freshEditor::waits(); }

    // Runs a command as the dispatcher would leave the flags afterwards.
    template <typename F>
    static void run(F&& command) {
        command();
        freshEditor::nextCommand();
    }

    static void markBlock(Line* beginLine, int beginColumn, Line* endLine, int endColumn) {
        block.blockBegin = {beginLine, beginColumn};
        block.blockEnd = {endLine, endColumn};
        block.blockHidden = false;
    }

    Window* w = nullptr;
};

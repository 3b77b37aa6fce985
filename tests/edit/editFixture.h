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
#include "core/typing.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "search/find.h"

namespace editFixture {

inline std::vector<std::string> screensAtWait;
inline std::vector<std::string> repliesAtWait;

inline std::string screenText() {
    std::string all;
    for (int r = 1; r <= headlessScreenRows(); ++r) all += headlessScreenRow(r) + "\n";
    return all;
}

inline void answerWait() {
    screensAtWait.push_back(screenText());
    if (!repliesAtWait.empty()) {
        headlessPushKeys(repliesAtWait.front());
        repliesAtWait.erase(repliesAtWait.begin());
    } else {
        headlessPushKeys("\x1b");
    }
}

}  // namespace editFixture

struct EditFixture : ::testing::Test {
    void SetUp() override {
        resetEditorState();
        resetSearchState();
        heapReset();
        headlessReset(25);
        editFixture::screensAtWait.clear();
        editFixture::repliesAtWait.clear();
        headlessSetIdleHook(editFixture::answerWait);
        initialiseWindows();
        initVideo();
        applyDisplaySettings();
        deriveKeyStrings();
        initialiseEditState();
        createFirstWindow();
        windows.windowCount = 1;
        w = windows.currentWindow;
        w->leftMargin = w->permanentLeftMargin = 1;
        w->rightMargin = 78;
        w->wordWrap = false;
        w->autoIndent = false;
        w->justify = false;
        w->compressSpaces = false;
    }
    void TearDown() override {
        resetEditorState();
        resetSearchState();
        heapReset();
        headlessSetIdleHook(nullptr);
    }

    // Replaces the window's text; the cursor goes to line 1, column 1.
    // Lines get buffers of their exact length, as a loaded file has.
    void setText(const std::vector<std::string>& lines) {
        Line* first = w->topLine;
        while (first->prev) first = first->prev;
        while (first->next) {
            Line* gone = first->next;
            first->next = gone->next;
            freeLine(gone);
        }
        lineStore.exactAllocation = true;
        Line* line = first;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                Line* next = createLine(int(lines[i].size()));
                insertLineAfter(line, next);
                line = next;
            }
            ensureCapacity(line, int(lines[i].size()), true);
            std::memset(line->text + 1, ' ', size_t(line->capacity));
            std::memcpy(line->text + 1, lines[i].data(), lines[i].size());
        }
        lineStore.exactAllocation = false;
        w->topLine = w->currentLine = first;
        w->cursorRow = 1;
        w->cursorColumn = 1;
        w->lineNumber = 1;
    }

    // The text as strings without trailing blanks.
    std::vector<std::string> text() const {
        std::vector<std::string> out;
        for (const Line* l = lineAt(1); l; l = l->next) out.push_back(lineText(l));
        return out;
    }
    static std::string lineText(const Line* l) {
        return std::string(reinterpret_cast<const char*>(l->text) + 1, size_t(lineLength(l)));
    }
    Line* lineAt(int n) const {
        Line* l = w->currentLine;
        while (l->prev) l = l->prev;
        for (int i = 1; i < n && l; ++i) l = l->next;
        return l;
    }
    // The cursor to line n, column c.
    void at(int n, int c) {
        w->currentLine = lineAt(n);
        w->lineNumber = n;
        syncCursorRow(w);
        w->cursorColumn = c;
    }
    int cursorLine() const {
        int n = 1;
        for (const Line* l = w->currentLine; l->prev; l = l->prev) ++n;
        return n;
    }

    // Keys read by the next prompts (BIOS bytes), and the replies for the
    // waits that come when they are used up.
    static void typeKeys(std::string_view bytes) { headlessPushKeys(bytes); }
    static void replies(std::vector<std::string> r) { editFixture::repliesAtWait = std::move(r); }
    // Some wait showed this text (code page 437).
    static bool shown(std::string_view text) {
        for (const auto& s : editFixture::screensAtWait)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
    // The message box of message n was shown.
    static bool shownMessage(int n) { return shown(messageText(n)); }
    static int waits() { return int(editFixture::screensAtWait.size()); }

    // Runs a command as the dispatcher would leave the flags afterwards.
    template <typename F>
    static void run(F&& command) {
        command();
        editor.escPressed = false;
        editor.commandFailed = false;
        editor.longOperation = false;
    }

    static void markBlock(Line* beginLine, int beginColumn, Line* endLine, int endColumn) {
        block.blockBegin = {beginLine, beginColumn};
        block.blockEnd = {endLine, endColumn};
        block.blockHidden = false;
    }

    Window* w = nullptr;
};

// A fresh editor on the headless machine for direct calls into the window,
// cursor, block and display code: the subsystems initialised as start-up
// does, one empty window, and helpers to fill texts and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "command/editorState.h"
#include "command/startup.h"
#include "config/settings.h"
#include "core/block.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/video.h"

namespace windowsFixture {

// What the screen showed each time the editor waited for a key, and the
// keys it is given then, one string per wait (Esc once they run out).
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

}  // namespace windowsFixture

struct EditorFixture : ::testing::Test {
    void SetUp() override { startEditor(25); }
    void TearDown() override {
        resetEditorState();
        headlessSetIdleHook(nullptr);
    }

    void startEditor(int rows) {
        resetEditorState();
        heapReset();
        headlessReset(rows);
        windowsFixture::screensAtWait.clear();
        windowsFixture::repliesAtWait.clear();
        headlessSetIdleHook(windowsFixture::answerWait);
        initialiseWindows();
        initVideo();
        applyDisplaySettings();
        createFirstWindow();
    }

    Window* current() const { return windows.currentWindow; }

    // Replaces the text of w (and of every window sharing it) by these
    // lines; the cursor goes to line 1, column 1.
    static Line* setText(Window* w, const std::vector<std::string>& lines) {
        discardText(w);
        Line* first = nullptr;
        Line* previous = nullptr;
        for (const std::string& s : lines) {
            Line* l = createLine(int(s.size()));
            std::memcpy(l->text + 1, s.data(), s.size());
            if (previous) insertLineAfter(previous, l);
            else first = l;
            previous = l;
        }
        w->topLine = w->currentLine = first;
        w->cursorRow = 1;
        w->cursorColumn = 1;
        w->lineNumber = 1;
        if (windows.windowCount == 0) windows.windowCount = 1;
        return first;
    }
    Line* setText(const std::vector<std::string>& lines) { return setText(current(), lines); }

    // Lines named "Zeile 1" .. "Zeile n".
    Line* numberedText(int n) {
        std::vector<std::string> lines;
        for (int i = 1; i <= n; ++i) lines.push_back("Zeile " + std::to_string(i));
        return setText(lines);
    }

    static Line* lineAt(const Window* w, int n) {
        Line* l = firstLineOf(w);
        for (int i = 1; l && i < n; ++i) l = l->next;
        return l;
    }
    static int numberOf(const Window* w, const Line* line) {
        int n = 1;
        for (Line* l = firstLineOf(w); l; l = l->next, ++n)
            if (l == line) return n;
        return 0;
    }
    static std::string textOf(const Line* l) {
        return std::string(reinterpret_cast<const char*>(l->text + 1), size_t(lineLength(l)));
    }

    // Moves the cursor to line n, column c, with the line at row `row`.
    static void placeAt(Window* w, int n, int c, int row) {
        w->currentLine = lineAt(w, n);
        w->topLine = w->currentLine;
        for (int i = 1; i < row && w->topLine->prev; ++i) w->topLine = w->topLine->prev;
        w->cursorRow = row;
        w->cursorColumn = c;
        w->lineNumber = n;
    }

    // A second window below w, as a split gives it, counted as open.
    Window* splitBelow(int index) {
        EXPECT_TRUE(splitWindow(index));
        ++windows.windowCount;
        return windowAt(index)->next;
    }

    // The window's invariant: its current line is the (cursorRow - 1)-th
    // successor of its top line, inside the text area.
    static void expectCursorInside(const Window* w) {
        ASSERT_GE(w->cursorRow, 1);
        ASSERT_LE(w->cursorRow, textHeight(w));
        const Line* l = w->topLine;
        for (int i = 1; i < w->cursorRow && l; ++i) l = l->next;
        EXPECT_EQ(l, w->currentLine);
    }

    static std::string row(int r) { return headlessScreenRow(r); }
    static std::string cells(int r, int column, int count) { return row(r).substr(size_t(column - 1), size_t(count)); }
};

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

// The message boxes shown while a test runs: the screen is read when the
// box waits for its key, and Esc is given to close it.
struct ShownMessages {
    static std::vector<std::string>& screens() {
        static std::vector<std::string> s;
        return s;
    }
    static void whenIdle() {
        std::string screen;
        for (int r = 1; r <= headlessScreenRows(); ++r) screen += headlessScreenRow(r) + "\n";
        screens().push_back(screen);
        headlessPushKeys("\x1b");
    }
    // A box with this text (code page 437) was shown.
    static bool shown(std::string_view text) {
        for (const auto& s : screens())
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
};

class TypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset(25, true);
        headlessSetIdleHook(&ShownMessages::whenIdle);
        ShownMessages::screens().clear();
        resetEditorState();
        heapReset();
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
        headlessSetIdleHook(nullptr);
        resetEditorState();
        heapReset();
    }

    // Replaces the window's text; the cursor goes to line 1, column 1.
    void setText(const std::vector<std::string>& lines) {
        Line* first = w->topLine;
        while (first->prev) first = first->prev;
        while (first->next) {
            Line* gone = first->next;
            first->next = gone->next;
            freeLine(gone);
        }
        Line* line = first;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                Line* next = createLine(int(lines[i].size()));
                insertLineAfter(line, next);
                line = next;
            }
            ASSERT_TRUE(ensureCapacity(line, int(lines[i].size()), true));
            for (int c = 1; c <= line->capacity; ++c)
                line->text[c] = c <= int(lines[i].size()) ? uint8_t(lines[i][size_t(c - 1)]) : ' ';
        }
        w->topLine = w->currentLine = first;
        w->cursorRow = 1;
        w->cursorColumn = 1;
        w->lineNumber = 1;
    }

    // The text as strings without trailing blanks.
    std::vector<std::string> text() const {
        Line* l = w->currentLine;
        while (l->prev) l = l->prev;
        std::vector<std::string> out;
        for (; l; l = l->next) out.push_back(lineText(l));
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
    // The cursor to line n, column c (the window follows).
    void at(int n, int c) {
        w->currentLine = lineAt(n);
        w->lineNumber = n;
        syncCursorRow(w);
        w->cursorColumn = c;
    }
    int currentLineNumber() const {
        int n = 1;
        for (Line* l = w->currentLine; l->prev; l = l->prev) ++n;
        return n;
    }
    void type(std::string_view s) {
        for (char ch : s) typeCharacter(uint8_t(ch), false);
    }
    // Leaves only `bytes` of heap beyond the reserve (and what is in use).
    static void leaveHeap(uint64_t bytes) { heapSetLimit(heapUsed() + NormalHeapReserve + bytes); }

    Window* w = nullptr;
};

// A fresh editor on the headless machine for direct calls into the window,
// cursor, block and display code: the subsystems initialised as start-up
// does, one empty window, and helpers to fill texts and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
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
#include "support/freshEditor.h"

using namespace meridox;

// Each window's top and bottom row, in the order of the ring.
using Rows = std::vector<std::pair<int, int>>;
inline Rows windowRows() {
    Rows rows;
    forEachWindow([&](Window* w) { rows.emplace_back(w->topRow, w->bottomRow); });
    return rows;
}

struct EditorFixture : ::testing::Test {
    void SetUp() override { startEditor(25); }
    void TearDown() override { freshEditor::stop(); }

    void startEditor(int rows) {
        freshEditor::start(rows);
        // These tests count the windows they open themselves.
        windows.windowCount = 0;
    }

    Window* current() const { return windows.currentWindow; }

    // Replaces the text of w (and of every window sharing it) by these
    // lines; the cursor goes to line 1, column 1.
    static Line* setText(Window* w, const std::vector<std::string>& lines) { return freshEditor::setText(w, lines); }
    Line* setText(const std::vector<std::string>& lines) { return setText(current(), lines); }

    // Lines named "Zeile 1" .. "Zeile n".
    Line* numberedText(int n) {
        std::vector<std::string> lines;
        for (int i = 1; i <= n; ++i) lines.push_back("Zeile " + std::to_string(i));
        return setText(lines);
    }

    static Line* lineAt(const Window* w, int n) { return freshEditor::lineAt(w, n); }
    static int numberOf(const Window* w, const Line* line) { return freshEditor::numberOf(w, line); }
    static std::string textOf(const Line* l) { return freshEditor::lineText(l); }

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

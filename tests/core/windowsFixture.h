// The fixture of the window, cursor, block and display tests: the fresh
// editor of EditorTest, whose window these tests do not count (they count
// the windows they open themselves), and helpers for texts of numbered
// lines, splits and the window's invariant.
#pragma once

#include <gtest/gtest.h>

#include <string>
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
#include "tests/support/editorTest.h"

using namespace meridox;

// Each window's top and bottom row, in the order of the ring.
using Rows = std::vector<std::pair<int, int>>;
inline Rows windowRows() {
    Rows rows;
    forEachWindow([&](Window* window) { rows.emplace_back(window->topRow, window->bottomRow); });
    return rows;
}

struct WindowsFixture : EditorTest {
    void SetUp() override { start(); }

    static void start(int rows = 25) {
        EditorTest::start(rows);
        windows.windowCount = 0;
    }

    // Lines named "Zeile 1" .. "Zeile n".
    static Line* numberedText(int n) {
        std::vector<std::string> lines;
        for (int i = 1; i <= n; ++i) lines.push_back("Zeile " + std::to_string(i));
        return setText(lines);
    }

    // A second window below the window at index, as a split gives it,
    // counted as open.
    static Window* splitBelow(int index) {
        EXPECT_TRUE(splitWindow(index));
        ++windows.windowCount;
        return windowAt(index)->next;
    }

    // The window's invariant: its current line is the (cursorRow - 1)-th
    // successor of its top line, inside the text area.
    static void expectCursorInside(const Window* window) {
        ASSERT_GE(window->cursorRow, 1);
        ASSERT_LE(window->cursorRow, textHeight(window));
        const Line* l = window->topLine;
        for (int i = 1; i < window->cursorRow && l; ++i) l = l->next;
        EXPECT_EQ(l, window->currentLine);
    }
};

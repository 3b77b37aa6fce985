#include "core/windowLayout.h"

#include <algorithm>
#include <array>

#include "command/editorState.h"
#include "core/cursorMovement.h"
#include "core/window.h"
#include "core/windows.h"
#include "screen/video.h"

namespace meridox {

namespace {

// The frame rows of a window: its status line and the tab line.
int frameRows(const Window* w) { return w->showTabLine ? 2 : 1; }

}  // namespace

void fitWindowsToScreen() {
    Window* first = windows.firstWindow;
    if (!first) return;
    const int top = video.firstWindowRow;
    const int area = std::max(video.screenRows - top + 1, 1);

    std::array<Window*, WindowRecords> ring{};
    std::array<int, WindowRecords> rows{};
    int count = 0;
    Window* zoomedOne = nullptr;
    forEachWindow([&](Window* w) {
        if (count >= WindowRecords) return;
        ring[size_t(count)] = w;
        if (windows.zoomed && w->visible && !zoomedOne) {
            zoomedOne = w;
            rows[size_t(count)] = windows.zoomSavedBottomRow - windows.zoomSavedTopRow + 1;
        } else {
            rows[size_t(count)] = w->bottomRow - w->topRow + 1;
        }
        rows[size_t(count)] = std::max(rows[size_t(count)], 1);
        ++count;
    });

    // Scale the heights to the new area (largest remainders get the odd
    // rows), then lift every window to its minimum with rows from the
    // tallest ones.
    int oldArea = 0;
    for (int i = 0; i < count; ++i) oldArea += rows[size_t(i)];
    std::array<int, WindowRecords> fitted{};
    std::array<long, WindowRecords> remainder{};
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const long scaled = long(rows[size_t(i)]) * area;
        fitted[size_t(i)] = int(scaled / oldArea);
        remainder[size_t(i)] = scaled % oldArea;
        sum += fitted[size_t(i)];
    }
    while (sum < area) {  // fewer than count rows are left over
        int best = 0;
        for (int i = 1; i < count; ++i)
            if (remainder[size_t(i)] > remainder[size_t(best)]) best = i;
        ++fitted[size_t(best)];
        remainder[size_t(best)] = -1;
        ++sum;
    }
    // Two text rows each, as the window height command keeps them; one
    // when the area is too small for that.
    int textRows = 2;
    for (; textRows > 0; --textRows) {
        int needed = 0;
        for (int i = 0; i < count; ++i) needed += frameRows(ring[size_t(i)]) + textRows;
        if (needed <= area) break;
    }
    const auto floorOf = [&](int i) { return textRows > 0 ? frameRows(ring[size_t(i)]) + textRows : 1; };
    for (int i = 0; i < count; ++i) {
        while (fitted[size_t(i)] < floorOf(i)) {
            int donor = -1;
            for (int j = 0; j < count; ++j)
                if (fitted[size_t(j)] > floorOf(j) && (donor < 0 || fitted[size_t(j)] > fitted[size_t(donor)]))
                    donor = j;
            if (donor < 0) break;
            --fitted[size_t(donor)];
            ++fitted[size_t(i)];
        }
    }
    int row = top;
    for (int i = 0; i < count; ++i) {
        Window* w = ring[size_t(i)];
        const int height = std::max(fitted[size_t(i)], 1);
        if (w == zoomedOne) {
            windows.zoomSavedTopRow = row;
            windows.zoomSavedBottomRow = row + height - 1;
        } else {
            w->topRow = row;
            w->bottomRow = row + height - 1;
            updateFirstTextRow(w);
        }
        row += height;
    }
    if (zoomedOne) {
        zoomedOne->topRow = top;
        zoomedOne->bottomRow = top + area - 1;
        updateFirstTextRow(zoomedOne);
    }
    editor.screenDirty = true;
    editor.cursorDirty = true;
}

}  // namespace meridox

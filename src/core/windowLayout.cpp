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

// The windows in ring order with the heights they have now (a zoomed one:
// the height it had before).
struct Layout {
    std::array<Window*, WindowRecords> ring{};
    std::array<int, WindowRecords> rows{};
    int count = 0;
    Window* zoomedOne = nullptr;
};

Layout currentLayout() {
    Layout l;
    forEachWindow([&](Window* w) {
        if (l.count >= WindowRecords) return;
        const size_t i = size_t(l.count++);
        l.ring[i] = w;
        if (windows.zoomed && w->visible && !l.zoomedOne) {
            l.zoomedOne = w;
            l.rows[i] = windows.zoomSavedBottomRow - windows.zoomSavedTopRow + 1;
        } else {
            l.rows[i] = w->bottomRow - w->topRow + 1;
        }
        l.rows[i] = std::max(l.rows[i], 1);
    });
    return l;
}

// The heights scaled to the new area; the largest remainders get the odd
// rows.
std::array<int, WindowRecords> scaledHeights(const Layout& l, int area) {
    int oldArea = 0;
    for (int i = 0; i < l.count; ++i) oldArea += l.rows[size_t(i)];
    std::array<int, WindowRecords> fitted{};
    std::array<long, WindowRecords> remainder{};
    int sum = 0;
    for (int i = 0; i < l.count; ++i) {
        const long scaled = long(l.rows[size_t(i)]) * area;
        fitted[size_t(i)] = int(scaled / oldArea);
        remainder[size_t(i)] = scaled % oldArea;
        sum += fitted[size_t(i)];
    }
    while (sum < area) {  // fewer than count rows are left over
        int best = 0;
        for (int i = 1; i < l.count; ++i)
            if (remainder[size_t(i)] > remainder[size_t(best)]) best = i;
        ++fitted[size_t(best)];
        remainder[size_t(best)] = -1;
        ++sum;
    }
    return fitted;
}

// Every window lifted to its minimum with rows from the tallest ones: two
// text rows each, as the window height command keeps them; one when the
// area is too small for that.
void liftToMinimum(const Layout& l, int area, std::array<int, WindowRecords>& fitted) {
    int textRows = 2;
    for (; textRows > 0; --textRows) {
        int needed = 0;
        for (int i = 0; i < l.count; ++i) needed += frameRows(l.ring[size_t(i)]) + textRows;
        if (needed <= area) break;
    }
    const auto floorOf = [&](int i) { return textRows > 0 ? frameRows(l.ring[size_t(i)]) + textRows : 1; };
    for (int i = 0; i < l.count; ++i) {
        while (fitted[size_t(i)] < floorOf(i)) {
            int donor = -1;
            for (int j = 0; j < l.count; ++j)
                if (fitted[size_t(j)] > floorOf(j) && (donor < 0 || fitted[size_t(j)] > fitted[size_t(donor)]))
                    donor = j;
            if (donor < 0) break;
            --fitted[size_t(donor)];
            ++fitted[size_t(i)];
        }
    }
}

// The windows stacked from the top row with the fitted heights; a zoomed
// one keeps the whole area and remembers its place in the stack.
void placeWindows(const Layout& l, int top, int area, const std::array<int, WindowRecords>& fitted) {
    int row = top;
    for (int i = 0; i < l.count; ++i) {
        Window* w = l.ring[size_t(i)];
        const int height = std::max(fitted[size_t(i)], 1);
        if (w == l.zoomedOne) {
            windows.zoomSavedTopRow = row;
            windows.zoomSavedBottomRow = row + height - 1;
        } else {
            w->topRow = row;
            w->bottomRow = row + height - 1;
            updateFirstTextRow(w);
        }
        row += height;
    }
    if (l.zoomedOne) {
        l.zoomedOne->topRow = top;
        l.zoomedOne->bottomRow = top + area - 1;
        updateFirstTextRow(l.zoomedOne);
    }
}

}  // namespace

void fitWindowsToScreen() {
    if (!windows.firstWindow) return;
    const int top = video.firstWindowRow;
    const int area = std::max(video.screenRows - top + 1, 1);
    const Layout layout = currentLayout();
    std::array<int, WindowRecords> fitted = scaledHeights(layout, area);
    liftToMinimum(layout, area, fitted);
    placeWindows(layout, top, area, fitted);
    editor.screenDirty = true;
    editor.cursorDirty = true;
}

}  // namespace meridox

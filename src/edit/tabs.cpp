/*
 * Moves the cursor to tab stops or to word starts of neighbouring lines, and maintains the
 * window's list of stops. The list is ascending and its free slots are zero, so the searches end
 * at the first zero, and whatever changes the list must keep that form. Stops are visible columns,
 * in which font control characters take no room, while the cursor column counts cells;
 * visibleColumn converts between them. A forward tab may push text to the right, a back tab only
 * moves the cursor.
 */
#include "edit/tabs.h"

#include <algorithm>

#include "command/editorState.h"
#include "config/settings.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "edit/formatLine.h"
#include "edit/reformat.h"
#include "screen/prompts.h"

namespace meridox {

namespace {

constexpr int MaxTabWidth = 100;

bool isBlank(const Line* line, int column) {
    return column < 1 || column > line->capacity || line->text[column] == ' ';
}

// The first text column of the line whose visible column reaches v.
int textColumnAt(const Line* line, int visible) {
    // The search can start at the cell of the same number, since the visible column is never
    // larger than the cell column. With two font control characters before it, visible column 10
    // is found at cell 12.
    int column = std::max(visible, 1);
    while (column < MaxLineCells && visibleColumn(line, column) < visible) ++column;
    return column;
}

// The next word start in the line at or after the column: behind the word
// the column stands on, then behind the blanks; the end of the text when
// nothing follows.
int wordStartFrom(const Line* line, int column) {
    // In "one  two" both column 2 and column 4 lead to 6.
    const int length = lineLength(line);
    while (column <= length && !isBlank(line, column)) ++column;
    while (column <= length && isBlank(line, column)) ++column;
    return std::min(column, length + 1);
}

// Variable tab: the word starts of the lines around the cursor.
void variableTab(Window* w) {
    Line* line = w->currentLine;
    const int visible = visibleColumn(line, w->cursorColumn);
    // 0 means that the line above is missing or empty, 1 that its text ends before the cursor.
    // Neither exceeds a visible column, so neither moves the cursor, but inside text 1 ends the
    // search and 0 lets it go on below.
    int target = 0;
    if (Line* above = line->prev) {
        const int length = lineLength(above);
        const int from = textColumnAt(above, visible);
        if (length == 0) target = 0;
        else if (from > length) target = 1;
        else target = visibleColumn(above, wordStartFrom(above, from));
        if (target > visible) {
            tabToColumn(target);
            return;
        }
        // Inside text the line above decides alone.
        if (target != 0 && w->cursorColumn <= lineLength(line)) return;
    }
    Line* below = line->next;
    while (below && lineLength(below) == 0) below = below->next;
    if (!below) return;
    // Only one place is tried: the indent of an indented line, otherwise its second word. "abc
    // def" gives 5.
    target = visibleColumn(below, wordStartFrom(below, 1));
    if (target > visible) tabToColumn(target);
}

}  // namespace

// Returns 0 for no stop. With stops 9, 17 and 25, column 9 leads to 17; under word wrap with a
// right margin of 16 it leads nowhere.
int nextTabStop(const Window* window, int visible) {
    for (int stop : window->tabStops) {
        if (stop == 0) return 0;
        if (stop > visible) return window->wordWrap && stop > window->rightMargin ? 0 : stop;
    }
    return 0;
}

// Returns 0 only for an empty list; at or before the first stop it is column 1. With stops 9 and
// 17, column 17 leads to 9 and column 20 to 17.
int previousTabStop(const Window* window, int visible) {
    if (window->tabStops[0] == 0) return 0;
    if (window->tabStops[0] >= visible) return 1;
    int previous = window->tabStops[0];
    for (int stop : window->tabStops) {
        if (stop == 0 || stop >= visible) break;
        previous = stop;
    }
    return previous;
}

// Takes a visible column and steps right over the cells that font control characters use up.
void cursorToColumn(int column) {
    Window* w = windows.currentWindow;
    column = std::clamp(column, 1, MaxLineCells);
    w->cursorColumn = column;
    while (w->cursorColumn < MaxLineCells && visibleColumn(w->currentLine, w->cursorColumn) < column) ++w->cursorColumn;
}

void tabToColumn(int column) {
    Window* w = windows.currentWindow;
    Line* line = w->currentLine;
    if (w->insertMode && lineLength(line) >= w->cursorColumn) {
        // From visible column 5 to 9 the text is pushed 4 cells. If the gap cannot be opened, the
        // cursor stays where it is.
        const int count = column - visibleColumn(line, w->cursorColumn);
        if (count > 0) {
            if (!openGap(line, w->cursorColumn, count)) return;
            w->modified = true;
        }
    }
    cursorToColumn(column);
}

void addTabStop(Window* window, int column) {
    if (column <= 1) return;
    auto& stops = window->tabStops;
    // A stop already there is not set twice.
    if (std::find(stops.begin(), stops.end(), column) != stops.end()) return;
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        if (stops[i] == 0 || stops[i] > column) {
            // Adding 13 to 9, 17 gives 9, 13, 17. The value in the last slot drops out, which is a
            // real stop only when the list is full.
            std::copy_backward(stops.begin() + long(i), stops.end() - 1, stops.end());
            stops[i] = column;
            return;
        }
    }
}

void removeTabStop(Window* window, int column) {
    auto& stops = window->tabStops;
    const auto at = std::find(stops.begin(), stops.end(), column);
    // 0 would match a free slot, not a stop.
    if (at == stops.end() || column == 0) return;
    std::copy(at + 1, stops.end(), at);
    stops.back() = 0;
}

void tab() {
    Window* w = windows.currentWindow;
    if (!w->fixedTabs) {
        variableTab(w);
        return;
    }
    const int stop = nextTabStop(w, visibleColumn(w->currentLine, w->cursorColumn));
    if (stop != 0) tabToColumn(stop);
}

void backTab() {
    Window* w = windows.currentWindow;
    // Variable tabs have no way back.
    if (!w->fixedTabs) return;
    const int stop = previousTabStop(w, visibleColumn(w->currentLine, w->cursorColumn));
    if (stop != 0) cursorToColumn(stop);
}

void toggleTabLine() {
    Window* w = windows.currentWindow;
    w->showTabLine = !w->showTabLine;
    // Switching the line off again leaves fixed tabs on.
    if (w->showTabLine) w->fixedTabs = true;
    updateFirstTextRow(w);
    refreshWindowDefaults();
    editor.screenDirty = true;
}

void tabsAtWordStarts() {
    Window* w = windows.currentWindow;
    const Line* line = w->currentLine;
    w->tabStops.fill(0);
    size_t set = 0;
    const int length = lineLength(line);
    // Starts at 2 because each cell is compared with the one before it. "ab cd ef" gives stops 4
    // and 7.
    for (int column = 2; column <= length && set < w->tabStops.size(); ++column) {
        const uint8_t ch = line->text[column];
        const uint8_t before = line->text[column - 1];
        if (ch == ' ' || isFontControl(ch)) continue;
        if (before == ' ' || isFontControl(before) || (column == 2 && before == FormatLineChar))
            w->tabStops[set++] = visibleColumn(line, column);
    }
}

// Changes only the setting; the stops already in a window stay until resetTabStops is called.
void setTabWidth() {
    int width = settings.tabWidth;
    bool empty = false;
    if (askNumber(width, Msg::TabWidthPrompt, 1, MaxTabWidth, empty)) settings.tabWidth = width;
}

void resetTabStops() {
    Window* w = windows.currentWindow;
    for (int i = 1; i <= TabStopCount; ++i) {
        // Width 8 gives 9, 17, 25 and so on; stops past the longest line become 0 and so end the
        // list.
        const int stop = i * settings.tabWidth + 1;
        w->tabStops[size_t(i - 1)] = stop > MaxLineCells ? 0 : stop;
    }
    editor.screenDirty = true;
}

}  // namespace meridox

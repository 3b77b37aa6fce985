/*
 * Makes room in a line, closes the gap of a removed cell, and marks the window changed and its
 * pagination out of date.
 */
#include "core/cellEditing.h"

#include <cstring>

#include "core/corrections.h"
#include "core/lineStore.h"
#include "core/textHooks.h"
#include "core/window.h"

namespace meridox {

bool growLineTo(Line* line, int cells) {
    if (cells <= line->capacity) return true;
    return ensureCapacity(line, cells, true);
}

void removeCell(Line* line, int column) {
    const int capacity = line->capacity;
    if (column < 1 || column > capacity) return;
    // With capacity 10 and column 4, cells 5 to 10 move to 4 to 9 and cell 10 is blanked.
    std::memmove(line->text + column, line->text + column + 1, size_t(capacity - column));
    line->text[capacity] = ' ';
    correctForDeletion(line, column, 1);
}

void markTextChanged() {
    if (Window* w = windows.currentWindow) w->modified = true;
    pageBreaksOutdated();
}

void markLineChanged(const Line* line) {
    if (Window* w = windows.currentWindow) w->modified = true;
    pageBreaksOutdated(line);
}

}  // namespace meridox

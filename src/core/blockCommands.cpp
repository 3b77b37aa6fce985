/*
 * Marks, shows and tests a block of text kept as two positions in a linked list of lines. Marking
 * one end asks blockOutOfOrder whether the pair may be shown, and the idle step markBlockLines
 * later flags the lines between. The order of the ends is not stored: the tests find it by
 * following the next links from the begin line.
 */
#include "core/blockCommands.h"

#include <algorithm>

#include "command/editorState.h"
#include "core/block.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "screen/keyboard.h"

namespace meridox {

namespace {

// Sets one end of the block at the cursor; the other end survives only
// when the two are still in text order.
void markEnd(TextPosition& end, TextPosition& other) {
    clearBlockFlags();
    Window* w = windows.currentWindow;
    const int length = lineLength(w->currentLine);
    end.line = w->currentLine;
    // A cursor beyond the text is pulled back to just after the last cell: on a line of 5 cells,
    // column 20 becomes 6.
    end.column = std::min(w->cursorColumn, length + 1);
    if (!other.isSet()) {
        block.blockHidden = true;
    } else {
        block.blockHidden = blockOutOfOrder();
        // The end just set wins; the older one is dropped and the block stays hidden.
        if (block.blockHidden) other.clear();
    }
    editor.screenDirty = true;
}

uint8_t cellOf(const Line* line, int column) {
    if (column < 1 || column > line->capacity) return ' ';
    return line->text[column];
}

}  // namespace

void markBlockBegin() { markEnd(block.blockBegin, block.blockEnd); }

void markBlockEnd() { markEnd(block.blockEnd, block.blockBegin); }

void gotoBlockBegin() { gotoPosition(block.blockBegin); }

void gotoBlockEnd() { gotoPosition(block.blockEnd); }

void hideBlock() {
    if (block.blockHidden) {
        // Showing again succeeds only when both ends are set and in order.
        block.blockHidden = blockOutOfOrder();
    } else {
        block.blockHidden = true;
        clearBlockFlags();
    }
    editor.screenDirty = true;
}

void markWord() {
    Window* w = windows.currentWindow;
    Line* line = w->currentLine;
    const int n = lineLength(line);
    if (n == 0) return;
    int i = std::min(w->cursorColumn, n);
    // Inside a word the scan runs left to its start, elsewhere right to the next word. On "ab cd",
    // column 5 steps back to the blank at 3, then up to 4; the block becomes 4 to 6, end
    // exclusive.
    if (isWordCharacter(cellOf(line, i))) {
        while (i > 0 && isWordCharacter(cellOf(line, i))) --i;
        ++i;
    } else {
        while (i <= n && !isWordCharacter(cellOf(line, i))) ++i;
        if (i > n) return;
    }
    block.blockBegin = TextPosition{line, i};
    while (i <= n && isWordCharacter(cellOf(line, i))) ++i;
    block.blockEnd = TextPosition{line, i};
    clearBlockFlags();
    block.blockHidden = false;
    editor.screenDirty = true;
}

void toggleMarkerDisplay() {
    block.markersHidden = !block.markersHidden;
    editor.screenDirty = true;
}

void gotoMarker(int n) {
    if (n < 0 || n >= MarkerCount) return;
    gotoPosition(block.markers[size_t(n)]);
}

bool noValidBlock() {
    if (block.blockHidden || !block.blockBegin.isSet() || !block.blockEnd.isSet()) return true;
    return block.blockBegin.line == block.blockEnd.line && block.blockBegin.column >= block.blockEnd.column;
}

bool blockOutOfOrder() {
    const TextPosition& b = block.blockBegin;
    const TextPosition& e = block.blockEnd;
    if (!b.isSet() || !e.isSet()) return true;
    // The walk runs off the list when the end lies before the begin, hence the true after the
    // loop. On one line, 5 to 5 is also out of order, being empty.
    for (const Line* l = b.line; l; l = l->next)
        if (l == e.line) return b.line == e.line && b.column >= e.column;
    return true;
}

bool positionInBlock(const Line* line, int column, bool endsIncluded) {
    const TextPosition& b = block.blockBegin;
    const TextPosition& e = block.blockEnd;
    if (!b.isSet() || !e.isSet() || !line) return false;
    for (const Line* l = b.line; l; l = l->next) {
        if (l == line) {
            const bool onBegin = l == b.line;
            const bool onEnd = l == e.line;
            const int s = b.column;
            const int c = column;
            // For a block from 3 to 7, columns 4 to 6 are inside; 3 and 7 count only with
            // endsIncluded.
            if (onBegin && onEnd) return (s < c && c < e.column) || (endsIncluded && (c == s || c == e.column));
            if (onBegin) return s < c || (endsIncluded && c == s);
            if (onEnd) return c < e.column || (endsIncluded && c == e.column);
            return true;
        }
        if (l == e.line) return false;
    }
    return false;
}

bool markBlockLines() {
    if (noValidBlock()) return true;
    int count = 0;
    for (Line* l = block.blockBegin.line; l; l = l->next) {
        setLineFlag(l, true, LineInBlock);
        if (l == block.blockEnd.line) break;
        // Looks for a key after every fourth line so that a long block does not hold up typing;
        // the next call starts again at the begin line.
        if (++count % 4 == 0 && keyWaiting()) return false;
    }
    return true;
}

void moveWindowsOutOfBlock(Window* window) {
    if (!window || !block.blockBegin.isSet()) return;
    const int id = window->textId;
    Line* endLine = block.blockEnd.line;
    forEachWindow([&](Window* s) {
        if (s->textId != id || !s->topLine) return;
        if (positionInBlock(s->topLine, 1, true) || s->topLine == endLine) s->topLine = block.blockBegin.line;
        // The end line counts whatever the cursor's column: with a block from 5 to 9 on one line,
        // a cursor at column 2 moves to 5.
        if (positionInBlock(s->currentLine, s->cursorColumn, true) || s->currentLine == endLine) {
            s->currentLine = block.blockBegin.line;
            s->cursorColumn = std::max(block.blockBegin.column, 1);
        }
        if (s->currentLine == s->topLine) s->cursorRow = 1;
    });
    editor.screenDirty = true;
}

}  // namespace meridox

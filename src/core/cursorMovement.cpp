/*
 * Moves the cursor and scrolls the windows over doubly linked lines. The code keeps topLine,
 * currentLine, cursorRow and lineNumber in step: currentLine lies cursorRow - 1 lines below
 * topLine. Line moves change these fields first and then convert cursorColumn once from the line
 * they left, so that the cursor keeps its display column when font codes are shown. The sync and
 * keep functions restore the row or the horizontal scroll after changes made elsewhere.
 */
#include "core/cursorMovement.h"

#include <algorithm>

#include "command/editorState.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "screen/cursor.h"
#include "screen/prompts.h"
#include "screen/statusLine.h"
#include "screen/video.h"

namespace meridox {

namespace {

Window* current() { return windows.currentWindow; }

// At least 1, so that clamping a row to 1..height has a valid range even in a window without text
// rows.
int heightOf(const Window* w) { return std::max(textHeight(w), 1); }

// One line up or down without the column conversion; the callers that
// move several lines convert once at the end.
bool stepUp(Window* w) {
    Line* prev = w->currentLine->prev;
    if (!prev) {
        editor.lastScrollStep = 0;
        return false;
    }
    --w->lineNumber;
    w->currentLine = prev;
    // On the first row the text scrolls instead of the cursor. lastScrollStep records which
    // happened: 1 for a scroll here, -1 for one in stepDown, 0 when only the row changed or
    // nothing moved.
    if (w->cursorRow <= 1) {
        if (w->topLine->prev) w->topLine = w->topLine->prev;
        w->cursorRow = 1;
        editor.lastScrollStep = 1;
    } else {
        --w->cursorRow;
        editor.lastScrollStep = 0;
    }
    return true;
}

bool stepDown(Window* w) {
    Line* next = w->currentLine->next;
    if (!next) {
        editor.lastScrollStep = 0;
        return false;
    }
    ++w->lineNumber;
    w->currentLine = next;
    // With firstTextRow 2 and bottomRow 11 the limit is 9: from row 9 the cursor steps to row 10,
    // and from row 10 the window scrolls.
    if (w->cursorRow > w->bottomRow - w->firstTextRow) {
        if (w->topLine->next) w->topLine = w->topLine->next;
        editor.lastScrollStep = -1;
    } else {
        ++w->cursorRow;
        editor.lastScrollStep = 0;
    }
    return true;
}

// The column must still belong to from when this is called, so callers save the old line before
// moving and convert exactly once.
void convertColumn(Window* w, const Line* from) {
    if (w->showFonts && from != w->currentLine)
        w->cursorColumn = columnForDisplay(w->currentLine, from, w->cursorColumn);
}

// Cells are numbered from 1; column 0 and columns behind the buffer read as blanks, which lets the
// word loops run past either end without touching memory there.
uint8_t cellOf(const Line* line, int column) {
    if (column < 1 || column > line->capacity) return ' ';
    return line->text[column];
}

bool wordAt(const Line* line, int column) { return isWordCharacter(cellOf(line, column)); }

// Immediate feedback of the two character moves when no macro is playing.
void showColumnAtOnce() {
    if (editor.macroKeysPending != 0) return;
    Window* w = current();
    keepCursorVisibleHorizontally(w);
    placeCursor();
    drawWindowStatusLine(w);
}

}  // namespace

bool isWordCharacter(uint8_t ch) {
    // The current text's cells: a text of its own follows its characters.
    const Window* w = windows.currentWindow;
    return cachedClassesOf(w ? ownCellTable(w) : nullptr).word[ch];
}

void charLeft() {
    Window* w = current();
    if (w->cursorColumn > 1) --w->cursorColumn;
    showColumnAtOnce();
}

// The cursor may go beyond the text and even beyond the line's buffer; only MaxLineCells stops it,
// and the buffer is not grown here.
void charRight() {
    Window* w = current();
    if (w->cursorColumn < MaxLineCells) ++w->cursorColumn;
    showColumnAtOnce();
}

void lineUp() {
    Window* w = current();
    const Line* from = w->currentLine;
    if (stepUp(w)) convertColumn(w, from);
}

void lineDown() {
    Window* w = current();
    const Line* from = w->currentLine;
    if (stepDown(w)) convertColumn(w, from);
}

void previousLineEnd() {
    // Without this test lineUp would do nothing on the first line, but lineEnd would still throw
    // the cursor to that line's end.
    if (!current()->currentLine->prev) return;
    lineUp();
    lineEnd();
}

// Limits the column to the line's buffer, not to the end of its text.
void clampColumn() {
    Window* w = current();
    w->cursorColumn = std::min<int>(w->cursorColumn, w->currentLine->capacity);
}

void lineBegin() { current()->cursorColumn = 1; }

void lineEnd() {
    Window* w = current();
    // One past the text, except on a full line, where the cursor stays on the last cell.
    w->cursorColumn = std::min(lineLength(w->currentLine) + 1, MaxLineCells);
}

// Goes to the start of the current word, or of the word before when already at a start or between
// words. In "ab cd" column 5 leads to 4, and columns 4 and 3 both lead to 1.
void wordLeft() {
    Window* w = current();
    if (w->cursorColumn <= 1) {
        previousLineEnd();
        return;
    }
    // Cells past the buffer read as blanks, up to the last column: a word
    // move never depends on how much room a line's buffer has.
    const Line* t = w->currentLine;
    int c = w->cursorColumn;
    if (wordAt(t, c)) {
        --c;
        if (!wordAt(t, c))
            while (c > 0 && !wordAt(t, c)) --c;
        while (c > 0 && wordAt(t, c)) --c;
        // The loops stop one cell before the word, or at 0 when they run off the line, so adding 1
        // gives the word's start or column 1.
        ++c;
    } else {
        while (c > 0 && !wordAt(t, c)) --c;
        if (c > 0)
            while (c > 0 && wordAt(t, c)) --c;
        ++c;
    }
    w->cursorColumn = c;
    // An indented wrapped line is skipped back to the end of the line before.
    if (w->wordWrap && c <= 1 && w->leftMargin > 1 && cellOf(t, c) == ' ') previousLineEnd();
}

// Goes to the start of the next word on this line. In "ab cd" column 1 leads to 4, and column 4
// leads to 6, the line's end, since no word follows. Only a start on a separator with no word
// behind it leads on to the next line.
void wordRight() {
    Window* w = current();
    // At or behind the end of the last line there is nowhere to go, so the cursor stays.
    if (!w->currentLine->next && lineLength(w->currentLine) <= w->cursorColumn) return;
    const Line* t = w->currentLine;
    const int cap = MaxLineCells;
    int c = w->cursorColumn;
    if (wordAt(t, c)) {
        while (c <= cap && wordAt(t, c)) ++c;
        if (c > cap) {
            // The word fills the line to its last column.
            w->cursorColumn = std::min(c, MaxLineCells);
            return;
        }
        while (c <= cap && !wordAt(t, c)) ++c;
        if (c > cap) {
            lineEnd();
            return;
        }
        w->cursorColumn = c;
        return;
    }
    while (c <= cap && !wordAt(t, c)) ++c;
    if (c <= cap) {
        w->cursorColumn = c;
        return;
    }
    if (!w->currentLine->next) {
        // Nothing but separators up to the end of the last line.
        lineEnd();
        return;
    }
    lineDown();
    const Line* n = w->currentLine;
    c = 1;
    // Skips the indent of a wrapped line, but no further than the left margin: with leftMargin 5
    // the cursor stops at column 5 at the latest.
    if (w->wordWrap)
        while (c < w->leftMargin && cellOf(n, c) == ' ') ++c;
    w->cursorColumn = c;
}

// The cursor stays on its line and its row grows by one. On the bottom row that is impossible, so
// it moves to the line above and keeps the row.
void scrollUp() {
    Window* w = current();
    Line* prev = w->topLine->prev;
    if (!prev) return;
    w->topLine = prev;
    if (w->cursorRow >= heightOf(w)) {
        const Line* from = w->currentLine;
        w->currentLine = w->currentLine->prev;
        --w->lineNumber;
        convertColumn(w, from);
    } else {
        ++w->cursorRow;
    }
    // Added up rather than set, so that a scroll up and a scroll down cancel out.
    editor.pendingScroll += 1;
}

void scrollDown() {
    Window* w = current();
    Line* next = w->topLine->next;
    if (!next) return;
    w->topLine = next;
    // On row 1 the current line is the old top line, so its successor is the one just found to
    // exist.
    if (w->cursorRow <= 1) {
        const Line* from = w->currentLine;
        w->currentLine = w->currentLine->next;
        ++w->lineNumber;
        convertColumn(w, from);
    } else {
        --w->cursorRow;
    }
    editor.pendingScroll -= 1;
}

void pageDown() {
    Window* w = current();
    const Line* from = w->currentLine;
    // A one-row text area still pages by one line.
    const int steps = std::max(heightOf(w) - 1, 1);
    for (int i = 0; i < steps && w->topLine->next; ++i) {
        w->topLine = w->topLine->next;
        // The cursor has reached the last line while the top still moves down, so the row shrinks
        // instead.
        if (!w->currentLine->next) {
            --w->cursorRow;
        } else {
            w->currentLine = w->currentLine->next;
            ++w->lineNumber;
        }
    }
    w->cursorRow = std::max(w->cursorRow, 1);
    convertColumn(w, from);
}

void pageUp() {
    Window* w = current();
    const Line* from = w->currentLine;
    const int steps = std::max(heightOf(w) - 1, 1);
    int i = 0;
    // Top and current line move together and the row stays. Once the top is the first line, the
    // remaining steps move only the cursor: with 20 rows and 5 lines above the window, 5 joint
    // steps are followed by 14 calls of stepUp, which do nothing on the first line.
    for (; i < steps && w->topLine->prev; ++i) {
        w->topLine = w->topLine->prev;
        w->currentLine = w->currentLine->prev;
        --w->lineNumber;
    }
    for (; i < steps; ++i) stepUp(w);
    convertColumn(w, from);
}

void textBegin() {
    Window* w = current();
    Line* first = w->currentLine;
    while (first->prev) first = first->prev;
    w->topLine = w->currentLine = first;
    w->cursorColumn = 1;
    w->cursorRow = 1;
    w->lineNumber = 1;
    w->leftColumn = 1;
}

// Walks line by line because the line number has to be counted. The row grows up to the window's
// height, and from then on the top line follows.
void textEnd() {
    Window* w = current();
    const int height = heightOf(w);
    while (w->currentLine->next) {
        w->currentLine = w->currentLine->next;
        ++w->lineNumber;
        if (w->cursorRow < height) ++w->cursorRow;
        else w->topLine = w->topLine->next;
    }
    lineEnd();
}

void windowTop() {
    Window* w = current();
    const Line* from = w->currentLine;
    w->lineNumber -= w->cursorRow - 1;
    w->currentLine = w->topLine;
    w->cursorRow = 1;
    convertColumn(w, from);
}

void windowBottom() {
    Window* w = current();
    const Line* from = w->currentLine;
    // Starts again from the top row and walks down, so a text that ends inside the window leaves
    // the cursor on its last line.
    w->lineNumber -= w->cursorRow - 1;
    w->currentLine = w->topLine;
    w->cursorRow = 1;
    const int height = heightOf(w);
    while (w->currentLine->next && w->cursorRow < height) {
        w->currentLine = w->currentLine->next;
        ++w->cursorRow;
        ++w->lineNumber;
    }
    convertColumn(w, from);
}

// Looks for the target on the screen rows above the cursor first, then below, and last above the
// window. The position brings its own column, so no conversion follows.
void gotoPosition(const TextPosition& position) {
    Line* target = position.line;
    if (!target) {
        showMessage(Msg::MarkerNotSet);
        return;
    }
    Window* owner = findWindowShowing(target);
    if (!owner) {
        showMessage(Msg::MarkerNotFound);
        return;
    }
    if (owner != windows.currentWindow) {
        int index = 1;
        while (windowAt(index) != owner) ++index;
        makeWindowCurrent(index);
    }
    // Fetched only now, because the current window may just have changed.
    Window* w = current();
    while (w->currentLine->prev && w->currentLine != w->topLine && w->currentLine != target) stepUp(w);
    // The target above the window: the line number comes from the top
    // line's, counted back, instead of a walk down to the end of the text.
    if (w->currentLine != target) {
        bool below = false;
        for (const Line* l = w->currentLine; l; l = l->next)
            if (l == target) {
                below = true;
                break;
            }
        if (below) {
            while (w->currentLine->next && w->currentLine != target) stepDown(w);
        } else {
            // The target lies in this text, so the walk back finds it. From a top line numbered
            // 120, a target 30 lines further up gets 90.
            int number = w->lineNumber;
            Line* l = w->currentLine;
            while (l && l != target) {
                l = l->prev;
                --number;
            }
            w->topLine = w->currentLine = target;
            w->cursorRow = 1;
            w->lineNumber = number;
        }
    }
    w->cursorColumn = std::clamp(position.column, 1, MaxLineCells);
}

// A number past the end leads to the last line and one below 1 to the first; lineNumber gets the
// line really reached, not the one asked for. The column is left alone.
void gotoLineNumber(int number) {
    Window* w = current();
    Line* line = w->currentLine;
    while (line->prev) line = line->prev;
    int reached = 1;
    while (reached < number && line->next) {
        line = line->next;
        ++reached;
    }
    w->topLine = w->currentLine = line;
    w->cursorRow = 1;
    w->lineNumber = reached;
}

void syncCursorRow(Window* window) {
    if (!window->topLine || !window->currentLine) return;
    const int height = heightOf(window);
    window->cursorRow = 1;
    Line* l = window->topLine;
    while (l != window->currentLine && l->next) {
        l = l->next;
        if (window->cursorRow == height) window->topLine = window->topLine->next;
        else ++window->cursorRow;
    }
    if (l != window->currentLine) {
        // The current line lies above the top line: show it at the top.
        window->topLine = window->currentLine;
        window->cursorRow = 1;
    }
}

void syncAllWindows() {
    forEachWindow([](Window* w) { syncCursorRow(w); });
}

void recountLineNumbers() {
    forEachWindow([](Window* w) {
        // With page breaks shown, pagination keeps the number within the page.
        if (!w->currentLine || w->showPageBreaks) return;
        int number = 1;
        for (const Line* l = w->currentLine->prev; l; l = l->prev) ++number;
        w->lineNumber = number;
    });
}

// For a row that no longer fits, as in a smaller window: row 8 in a height of 5 moves the top down
// 3 lines and sets row 5, so the current line stays the same.
void keepCursorInWindow(Window* window) {
    if (!window->topLine) return;
    const int height = heightOf(window);
    while (window->cursorRow > height && window->topLine->next) {
        window->topLine = window->topLine->next;
        --window->cursorRow;
    }
    window->cursorRow = std::clamp(window->cursorRow, 1, height);
}

// Searches the whole text of each window, not just its visible rows. It starts with the current
// window, which therefore wins when several windows show the same text.
Window* findWindowShowing(const Line* line) {
    Window* start = windows.currentWindow;
    if (!start || !line) return nullptr;
    Window* w = start;
    do {
        if (w->topLine) {
            for (const Line* l = w->topLine; l; l = l->next)
                if (l == line) return w;
            for (const Line* l = w->topLine->prev; l; l = l->prev)
                if (l == line) return w;
        }
        w = w->next;
    } while (w && w != start);
    return nullptr;
}

// Gives the cell of target that is displayed where column is in source. If target's first cell is
// a font code, display column 5 is cell 6, because the code takes no place.
int columnForDisplay(const Line* target, const Line* source, int column) {
    const int wanted = displayColumn(true, source, column);
    // The cell of the wanted-th ordinary character; beyond the cells every
    // column counts as ordinary.
    int count = 0;
    for (int c = 1; c <= target->capacity; ++c) {
        if (isFontControl(target->text[c])) continue;
        if (++count >= wanted) return c;
    }
    // Behind the buffer the rest is added on: with capacity 10, two font codes and wanted 12,
    // count is 8 and the result 14.
    return std::clamp(target->capacity + (wanted - count), 1, MaxLineCells);
}

void keepCursorVisibleHorizontally(Window* window) {
    if (!window->currentLine) return;
    // leftColumn counts display columns, not cells, so the cursor's cell is converted before they
    // are compared.
    const int d = displayColumn(window->showFonts, window->currentLine, window->cursorColumn);
    const int width = video.screenColumns;
    if (d < window->leftColumn) window->leftColumn = d;
    else if (d > window->leftColumn + width - 2 - window->gutterWidth)
        window->leftColumn = d - width + window->gutterWidth + 1;
    window->leftColumn = std::max(window->leftColumn, 1);
}

void followCursorColumns() {
    forEachWindow([](Window* w) { keepCursorVisibleHorizontally(w); });
}

}  // namespace meridox

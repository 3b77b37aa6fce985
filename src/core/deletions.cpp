// Deleting characters, words, the rest of a line and whole lines, and
// keeping the windows off a line that is about to go.
#include "core/deletions.h"

#include <cstring>

#include "command/editorState.h"
#include "core/cellEditing.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/deletedLines.h"
#include "core/editState.h"
#include "core/lineStore.h"
#include "core/textHooks.h"
#include "core/textKind.h"
#include "core/typing.h"
#include "core/window.h"
#include "core/windows.h"
#include "screen/prompts.h"

namespace meridox {

namespace {

Window* current() { return windows.currentWindow; }

// The line lies strictly between the window's top line and its current
// line (walked no further than the window is high).
bool liesAboveCursor(const Window* s, const Line* line) {
    const Line* l = s->topLine;
    for (int rows = textHeight(s); l && l != s->currentLine && rows > 0; --rows) {
        if (l == line) return true;
        l = l->next;
    }
    return false;
}

}  // namespace

// Moves the top and current lines of the windows off a line being removed. It reads the line's own
// links, so they must still name the old neighbours, and the current window must already have left
// the line, since its current line serves as the replacement.
void forgetLine(Line* line) {
    Line* const replacement = current() ? current()->currentLine : nullptr;
    forEachWindow([line, replacement](Window* s) {
        if (s->topLine == line) {
            if (line->prev) {
                s->topLine = line->prev;
                if (s->currentLine == line) {
                    s->currentLine = line->prev;
                    s->cursorRow = 1;
                    --s->lineNumber;
                }
            } else if (line->next) {
                // The first line goes and the next becomes the top. A cursor further down keeps
                // its line, so its row and number drop by one, for example from row 4 to row 3.
                if (s->currentLine == line) {
                    s->currentLine = line->next;
                    s->cursorRow = 1;
                } else {
                    --s->cursorRow;
                    --s->lineNumber;
                }
                s->topLine = line->next;
            } else {
                // The text had no other line, so the window takes the one that replaces it.
                s->topLine = s->currentLine = replacement;
                s->cursorRow = 1;
                s->lineNumber = 1;
            }
        } else if (s->currentLine == line) {
            // The next line moves up into the same row and number; only without one does the
            // cursor go up a line.
            if (line->next) {
                s->currentLine = line->next;
            } else {
                s->currentLine = line->prev;
                --s->cursorRow;
                --s->lineNumber;
            }
        } else if (liesAboveCursor(s, line)) {
            // A line above the cursor vanishes, so the following line now has the cursor's row and
            // number, and taking it leaves both unchanged. On the last line they have to drop
            // instead.
            if (s->currentLine->next) {
                s->currentLine = s->currentLine->next;
            } else {
                --s->cursorRow;
                --s->lineNumber;
            }
        }
        if (s->cursorRow < 1) s->cursorRow = 1;
        if (s->lineNumber < 1) s->lineNumber = 1;
    });
}

void deleteChar() {
    Window* w = current();
    Line* line = w->currentLine;
    // Behind the buffer there is no cell to remove, and the text does not count as changed.
    if (w->cursorColumn > line->capacity) return;
    removeCell(line, w->cursorColumn);
    markTextChanged();
}

// In column 1 the line is joined to the one above; further right the cursor steps left and deletes
// the cell it reaches.
void deleteCharLeft() {
    Window* w = current();
    if (w->cursorColumn > 1) {
        --w->cursorColumn;
        deleteChar();
        return;
    }
    Line* line = w->currentLine;
    Line* previous = line->prev;
    if (!previous) return;
    // Join only when the result fits, and grow the line above before the
    // cursor moves, so that a failure changes nothing.
    const int above = lineLength(previous);
    const int length = lineLength(line);
    // An empty line adds no cells, so it needs neither the length test nor more room.
    if (length > 0) {
        if (above + length > MaxLineCells) {
            showMessage(Msg::LineTooLong);
            return;
        }
        if (!growLineTo(previous, above + length)) return;
    }
    // Puts the cursor behind the text above, where joinAtCursor appends the following line.
    lineUp();
    lineEnd();
    if (!joinAtCursor()) return;
    markTextChanged();
    syncAllWindows();
    editor.redrawMayBeInterrupted = false;
}

// Removes the run of cells of one kind at the cursor and the blanks after it: "foo  bar" in column
// 1 becomes "bar". Behind the text it joins the next line instead.
void deleteWord() {
    Window* w = current();
    Line* line = w->currentLine;
    const int c = w->cursorColumn;
    if (lineLength(line) < c) {
        w->modified = true;
        joinAtCursor();
        editor.lineSaveRequested = true;
    } else {
        const uint8_t* t = line->text;
        // The column stays put because later cells move into it. The kind is fixed before the
        // first removal, and the blank loop also checks the text's length, since blanks behind the
        // text would otherwise keep it running.
        if (t[c] != ' ') {
            const bool word = isWordCharacter(t[c]);
            while (c <= line->capacity && t[c] != ' ' && isWordCharacter(t[c]) == word) removeCell(line, c);
        }
        while (lineLength(line) >= c && t[c] == ' ') removeCell(line, c);
        w->modified = true;
    }
    pageBreaksOutdated();
    editor.redrawMayBeInterrupted = false;
}

void deleteToLineEnd() {
    Window* w = current();
    Line* line = w->currentLine;
    const int c = w->cursorColumn;
    if (c > line->capacity) return;
    // The buffer keeps its size: capacity 20 and column 15 blank 6 cells.
    std::memset(line->text + c, ' ', size_t(line->capacity - c + 1));
    correctForBlanking(line, c);
    markTextChanged();
}

// Unlinks the line from its text first, then corrects block ends and windows, and hands it to
// discardLine last.
void deleteLine() {
    Window* w = current();
    Line* line = w->currentLine;
    Line* replacement = nullptr;
    if (!line->next) {
        // The last line gives its place to an empty one.
        replacement = createLine(1);
        // Nothing has been changed yet, so the text stays whole when no line can be created.
        if (!replacement) return;
        replacement->prev = line->prev;
        if (line->prev) line->prev->next = replacement;
        w->currentLine = replacement;
        if (w->topLine == line) w->topLine = replacement;
    } else if (!line->prev) {
        line->next->prev = nullptr;
        w->topLine = w->currentLine = line->next;
        w->cursorRow = 1;
    } else {
        line->prev->next = line->next;
        line->next->prev = line->prev;
        w->currentLine = line->next;
        if (w->topLine == line) w->topLine = line->next;
    }
    w->modified = true;

    // The line's own links still name its former neighbours.
    correctForLineRemoval(line);
    // Must come before discardLine, which frees the line or overwrites its links.
    forgetLine(line);
    if (replacement && lineLength(line) == 0) {
        // An empty last line is not worth keeping.
        const int limit = editState.undeleteLimit;
        // With a limit of 0 discardLine frees the line at once and drops nothing from the stack;
        // the real limit is put back right after.
        editState.undeleteLimit = 0;
        discardLine(line, cellTableRef(w));
        editState.undeleteLimit = limit;
    } else {
        discardLine(line, cellTableRef(w));
    }

    w->cursorColumn = 1;
    pageBreaksOutdated();
    // The line may have left a gap between top and cursor in several windows, so their rows are
    // counted again.
    syncAllWindows();
    editor.redrawMayBeInterrupted = false;
}

}  // namespace meridox

/*
 * Draws the windows and gives way to the keyboard while doing so. A full redraw walks the linked
 * windows from the current one; cut short by a key, it leaves the dirty flag and the pending
 * scroll for a later call. The one-line scroll works off one pending row per call and expects the
 * top line to be the new one already. Showing a match moves the view, redraws, then colours cells
 * on top, in that order.
 */
#include "screen/windowDisplay.h"

#include <algorithm>

#include "command/editorState.h"
#include "config/settings.h"
#include "core/window.h"
#include "platform/host.h"
#include "screen/printHooks.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/statusLine.h"
#include "screen/textRows.h"
#include "screen/video.h"

namespace meridox {

namespace {

constexpr int PauseStep = 5;         // milliseconds
constexpr int PrinterWaitStep = 10;  // milliseconds between printer slices

// The cursor row counts from 1 inside the window: with the first text row at 2, cursor row 3 is
// screen row 4.
void composeCursorRow(Window* w) {
    const int row = w->firstTextRow + w->cursorRow - 1;
    if (row < w->firstTextRow || row > w->bottomRow || row > video.screenRows) return;
    composeTextLine(w->currentLine, row, w);
}

}  // namespace

// Returns true when a key cut the drawing short. The cursor's row is drawn before the first look
// at the keyboard, so fast typing still shows the edited line.
bool redrawScreen() {
    Window* current = windows.currentWindow;
    if (!current) {
        editor.screenDirty = false;
        editor.pendingScroll = 0;
        return false;
    }
    composeCursorRow(current);
    if (keyWaiting()) return true;
    Window* w = current;
    do {
        if (w->visible) {
            if (redrawWindowText(w)) return true;
            drawWindowStatusLine(w);
            // The status line gives up on a waiting key; so does the redraw.
            if (keyWaiting()) return true;
        }
        w = w->next;
    } while (w && w != current);
    putMessageLine();
    editor.screenDirty = false;
    editor.pendingScroll = 0;
    editor.redrawMayBeInterrupted = true;
    return false;
}

void scrollWindowOneLine() {
    Window* w = windows.currentWindow;
    if (!w || editor.pendingScroll == 0) return;
    if (settings.blockCursor) unpaintBlockCursor();
    const uint8_t fill = video.activeColours[ColourText];
    const int top = w->firstTextRow;
    const int bottom = std::min(w->bottomRow, video.screenRows);
    int step = 0;
    if (editor.pendingScroll < 0) {
        scrollArea(1, top, 1, bottom, video.screenColumns, fill);
        step = 1;
        const Line* line = w->topLine;
        // With text rows 2 to 25 this takes 23 steps; a text that ends sooner gives a null line
        // for the bottom row.
        for (int i = 0; line && i < bottom - top; ++i) line = line->next;
        if (bottom >= top) composeTextLine(line, bottom, w);
    } else {
        scrollArea(-1, top, 1, bottom, video.screenColumns, fill);
        step = -1;
        if (bottom >= top) composeTextLine(w->topLine, top, w);
    }
    if (editor.cursorDirty) placeCursor();
    editor.pendingScroll += step;
}

void showMatch(int firstColumn, int lastColumn, uint8_t attribute, bool waitForKey) {
    Window* w = windows.currentWindow;
    if (!w) return;
    const int columns = video.screenColumns;
    const int first = displayColumn(w->showFonts, w->currentLine, firstColumn);
    const int last = displayColumn(w->showFonts, w->currentLine, lastColumn);

    // Leaves a column free beside the match: with 80 columns, no gutter and left column 1, a match
    // ending at 100 gives left column 22 and ends on screen column 79.
    if (w->leftColumn >= first) w->leftColumn = first < 2 ? first : first - 1;
    else if (last >= w->leftColumn + columns - w->gutterWidth - 2) w->leftColumn = last + w->gutterWidth - columns + 2;
    w->leftColumn = std::max(w->leftColumn, 1);

    // The match goes to the middle third of the window.
    const int m = (w->bottomRow - w->firstTextRow) / 2 + 1;
    // Rows 2 to 25 give m = 12 and a range of 6 to 18. Top line and cursor row move together, so
    // the current line stays the same.
    const int lower = m - m / 2;
    const int upper = m + m / 2;
    while (w->cursorRow > upper && w->topLine->next) {
        w->topLine = w->topLine->next;
        --w->cursorRow;
    }
    while (w->cursorRow < lower && w->topLine->prev) {
        w->topLine = w->topLine->prev;
        ++w->cursorRow;
    }

    placeCursor();
    clearMessageLine();
    redrawScreen();

    const int g = first + w->gutterWidth - w->leftColumn + 1;
    // Cuts the highlight at the right edge: ten cells from column 75 would reach 84, so 6 are
    // coloured.
    const int count = g + last - first > columns ? columns + 1 - g : last - first + 1;
    changeAttribute(count, w->firstTextRow + w->cursorRow - 1, g, attribute);
    if (settings.blockCursor) paintBlockCursor();

    if (!waitForKey) return;
    // While the match waits, page breaks go on until they change the
    // status line once.
    bool statusUpdated = !w->showPageBreaks;
    while (!editor.escPressed && !pollKeyboard()) {
        if (!statusUpdated) {
            // The flag doubles as the signal that pagination changed something; its earlier value
            // is put back so that a redraw already due is not lost.
            const bool dirty = editor.screenDirty;
            editor.screenDirty = false;
            paginateStep(w);
            if (editor.screenDirty) {
                drawWindowStatusLine(w);
                statusUpdated = true;
            }
            editor.screenDirty = dirty;
            if (!statusUpdated && !w->paginationDone) continue;
            statusUpdated = true;
        }
        if (printJobRunning()) {
            printJobSlice();
            waitForInput(PrinterWaitStep);
        } else {
            waitForInput(-1);
        }
    }
}

void redrawAndPause(int milliseconds) {
    redrawScreen();
    // A pause of 12 milliseconds is waited as 5, 5 and 2, with a look at the keyboard before each.
    for (int waited = 0; waited < milliseconds; waited += PauseStep) {
        if (editor.escPressed || pollKeyboard()) return;
        waitForInput(std::min(PauseStep, milliseconds - waited));
    }
}

}  // namespace meridox

/*
 * Lets the user set and clear the current window's tab stops on its tab line. A loop redraws the
 * window, waits for one key, acts on it and scrolls sideways if needed. The window's own
 * cursorColumn and leftColumn serve as the tab line's cursor, so they are saved before the loop
 * and put back after it. Stops change in the window at once; a saved copy lets Esc undo them.
 */
#include "edit/tabsLineEditor.h"

#include <algorithm>

#include "command/editorState.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "edit/tabs.h"
#include "menu/menu.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"
#include "screen/statusLine.h"
#include "screen/textRows.h"
#include "screen/video.h"

namespace meridox {

namespace {

// The tab line's own cursor column is what must be visible, whatever
// font codes the current line holds.
void keepColumnVisible(Window* w) {
    const int width = video.screenColumns;
    // With 80 screen columns, no gutter and leftColumn 1, a cursor in column 100 gives leftColumn
    // 100 - 80 + 0 + 1 = 21, and drawTabLine then puts the hardware cursor in screen column 80.
    if (w->cursorColumn < w->leftColumn) w->leftColumn = w->cursorColumn;
    else if (w->cursorColumn > w->leftColumn + width - 2 - w->gutterWidth)
        w->leftColumn = w->cursorColumn - width + w->gutterWidth + 1;
    w->leftColumn = std::max(w->leftColumn, 1);
}

void drawTabLine(Window* w) {
    ScopedValue whole(editor.redrawMayBeInterrupted, false);
    redrawWindowText(w);
    drawWindowStatusLine(w);
    moveHardwareCursor(w->gutterWidth + w->cursorColumn - w->leftColumn + 1, w->topRow + 1);
    setCursorShape(video.cursorShapeInsert);
}

// The last stop that repeated Tab reaches from the cursor.
int lastReachableStop(const Window* w) {
    // Stops at 9, 17 and 25 take a cursor in column 10 to 17, then 25, where nextTabStop gives 0.
    // With no stop further right the cursor's own column comes back, so End stays put.
    int column = w->cursorColumn;
    for (int next = nextTabStop(w, column); next != 0; next = nextTabStop(w, column)) column = next;
    return column;
}

}  // namespace

void editTabLine() {
    Window* w = windows.currentWindow;
    if (!w->fixedTabs) {
        showMessage(Msg::NeedsFixedTabs);
        return;
    }
    if (editor.menuOpen) closeAllMenus();
    // A tab line that was hidden is shown only while it is edited. updateFirstTextRow must follow
    // each change of showTabLine, here and at the end.
    const bool wasHidden = !w->showTabLine;
    if (wasHidden) {
        w->showTabLine = true;
        updateFirstTextRow(w);
    }
    setMessageLine(messageText(Msg::TabLineHint));
    const int savedColumn = w->cursorColumn;
    const int savedLeftColumn = w->leftColumn;
    const auto savedStops = w->tabStops;
    {
        ScopedValue noBlockCursor(settings.blockCursor, false);
        const KeySet keys = {ChoiceRight, ChoiceLeft, ChoiceHome, KeyTab,   ChoiceEnd, ChoiceIns,
                             ChoiceDel,   KeySpace,   ChoiceHelp, KeyEnter, KeyEsc};
        bool done = false;
        while (!done && !editor.escPressed) {
            drawTabLine(w);
            switch (readChoice(keys)) {
            case ChoiceRight: w->cursorColumn = std::min(w->cursorColumn + 1, MaxLineCells); break;
            case ChoiceLeft: w->cursorColumn = std::max(w->cursorColumn - 1, 1); break;
            case ChoiceHome: w->cursorColumn = 1; break;
            case KeyTab:
                // A result of 0 means no further stop, and the cursor stays.
                if (const int stop = nextTabStop(w, w->cursorColumn)) w->cursorColumn = stop;
                break;
            case ChoiceEnd: w->cursorColumn = lastReachableStop(w); break;
            case ChoiceIns: addTabStop(w, w->cursorColumn); break;
            case ChoiceDel: removeTabStop(w, w->cursorColumn); break;
            case KeySpace:
                // Space toggles: with a stop at 9 and the cursor there it is removed, and a second
                // press adds it again. In column 1 nothing happens, as addTabStop ignores columns
                // below 2.
                if (std::find(w->tabStops.begin(), w->tabStops.end(), w->cursorColumn) != w->tabStops.end())
                    removeTabStop(w, w->cursorColumn);
                else addTabStop(w, w->cursorColumn);
                break;
            case ChoiceHelp:
                if (prompts.helpViewer) prompts.helpViewer(Command::EditTabLine);
                setMessageLine(messageText(Msg::TabLineHint));
                break;
            case KeyEnter: done = true; break;
            case KeyEsc:
                w->tabStops = savedStops;
                done = true;
                break;
            default: break;  // escPressed ended the wait
            }
            keepColumnVisible(w);
        }
    }
    // The text was last drawn with the borrowed leftColumn, so the screen must be redrawn once the
    // saved one is back.
    w->cursorColumn = savedColumn;
    w->leftColumn = savedLeftColumn;
    if (wasHidden) {
        w->showTabLine = false;
        updateFirstTextRow(w);
    }
    editor.screenDirty = true;
}

}  // namespace meridox

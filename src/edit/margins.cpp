/*
 * Sets the permanent margins of the current window and its temporary left margin, which is tied to
 * one line. leftMargin holds the left margin in force and permanentLeftMargin the value it returns
 * to; endTemporaryMargin and setTemporaryMargin change leftMargin and tempMarginLine together. The
 * prompts bound each permanent margin by the other, so that left stays below right.
 */
#include "edit/margins.h"

#include "command/messages.h"
#include "config/settings.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "edit/reformat.h"
#include "edit/tabs.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"

namespace meridox {

namespace {

void endTemporaryMargin(Window* w) {
    w->leftMargin = w->permanentLeftMargin;
    w->tempMarginLine = nullptr;
}

void setTemporaryMargin(Window* w, int column) {
    w->leftMargin = column;
    w->tempMarginLine = w->currentLine;
    // The record stays where it is; a freed line must not be left behind in it.
    registerLineReference(&w->tempMarginLine);
}

}  // namespace

void setLeftMargin() {
    Window* w = windows.currentWindow;
    setMessageLine(messageText(Msg::EmptyForCurrentColumn));
    int margin = w->permanentLeftMargin;
    bool empty = false;
    if (askNumber(margin, Msg::LeftMarginPrompt, 1, w->rightMargin - 1, empty)) w->permanentLeftMargin = margin;
    else if (empty && w->cursorColumn < w->rightMargin) w->permanentLeftMargin = w->cursorColumn;
    // Reached whatever the prompt gave, so a cancelled prompt ends the temporary margin as well.
    endTemporaryMargin(w);
    refreshWindowDefaults();
}

void setRightMargin() {
    Window* w = windows.currentWindow;
    setMessageLine(messageText(Msg::EmptyForCurrentColumn));
    int margin = w->rightMargin;
    bool empty = false;
    if (askNumber(margin, Msg::RightMarginPrompt, w->permanentLeftMargin + 1, MaxLineCells, empty))
        w->rightMargin = margin;
    else if (empty && w->cursorColumn > w->permanentLeftMargin) w->rightMargin = w->cursorColumn;
    // With a right margin of 40, a left margin of 38 stays and 39 falls back to the permanent one.
    if (w->leftMargin >= w->rightMargin - 1) endTemporaryMargin(w);
    refreshWindowDefaults();
}

void tempMargin() {
    Window* w = windows.currentWindow;
    if (!w->wordWrap) {
        showMessage(Msg::NoTemporaryMargin);
        return;
    }
    const int column = visibleColumn(w->currentLine, w->cursorColumn);
    if (column >= w->rightMargin) {
        showMessage(Msg::TemporaryMarginLeftOfRightOnly);
        return;
    }
    setTemporaryMargin(w, column);
}

void tempMarginNextTab() {
    Window* w = windows.currentWindow;
    if (!w->wordWrap || !w->fixedTabs) {
        showMessage(Msg::NoTemporaryMargin);
        return;
    }
    // Counts from the margin in force, not from the cursor, so repeated calls step from stop to
    // stop.
    const int stop = nextTabStop(w, w->leftMargin);
    // Past the last stop it falls back to the permanent margin.
    setTemporaryMargin(w, stop != 0 ? stop : w->permanentLeftMargin);
}

}  // namespace meridox

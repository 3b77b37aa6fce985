// The deleted-line stack: removed lines kept for undelete, newest first,
// linked through their own next/prev fields.
#include "command/editorState.h"
#include "core/cellEditing.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/typing.h"
#include "core/window.h"

namespace meridox {

namespace {

// Takes the oldest line off the stack and frees it.
void dropOldest() {
    Line* oldest = edit.deletedOldest;
    edit.deletedOldest = oldest->prev;
    if (edit.deletedOldest) edit.deletedOldest->next = nullptr;
    else edit.deletedNewest = nullptr;
    --edit.deletedCount;
    freeLine(oldest);
}

Line* popNewest() {
    Line* line = edit.deletedNewest;
    edit.deletedNewest = line->next;
    if (edit.deletedNewest) edit.deletedNewest->prev = nullptr;
    else edit.deletedOldest = nullptr;
    --edit.deletedCount;
    line->next = line->prev = nullptr;
    return line;
}

}  // namespace

void discardLine(Line* line) {
    if (edit.undeleteLimit > 0)
        while (edit.deletedCount >= edit.undeleteLimit && edit.deletedOldest) dropOldest();
    clearMarkersOn(line);
    if (edit.undeleteLimit <= 0) {
        freeLine(line);
        return;
    }
    line->prev = nullptr;
    line->next = edit.deletedNewest;
    if (edit.deletedNewest) edit.deletedNewest->prev = line;
    else edit.deletedOldest = line;
    edit.deletedNewest = line;
    ++edit.deletedCount;
}

void freeDeletedLines() {
    while (edit.deletedNewest) freeLine(popNewest());
    edit.deletedOldest = nullptr;
    edit.deletedCount = 0;
}

void undeleteLine() {
    if (edit.undeleteLimit <= 0 || edit.deletedCount == 0 || !edit.deletedNewest) return;
    Window* w = windows.currentWindow;
    Line* here = w->currentLine;
    Line* kept = edit.deletedNewest;
    const bool onlyEmptyLine = !here->prev && !here->next && lineLength(here) == 0;
    // Grow first: a failure leaves the line on the stack and the text as
    // it was.
    if (onlyEmptyLine && !growLineTo(here, kept->capacity)) return;

    popNewest();
    kept->flags = LineHasFontCodes;
    kept->fontState = 0;
    if (onlyEmptyLine) {
        for (int c = 1; c <= kept->capacity; ++c) here->text[c] = kept->text[c];
        here->fontState = 0;
        setLineFlag(here, true, LineHasFontCodes);
        freeLine(kept);
    } else {
        kept->prev = here->prev;
        kept->next = here;
        if (here->prev) here->prev->next = kept;
        here->prev = kept;
        if (w->topLine == here) w->topLine = kept;
        w->currentLine = kept;
    }
    markTextChanged();
    syncAllWindows();
    editor.redrawMayBeInterrupted = false;
}

}  // namespace meridox

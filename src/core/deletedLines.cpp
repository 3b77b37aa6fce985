// The deleted-line stack: removed lines kept for undelete, newest first,
// linked through their own next/prev fields.
#include "core/deletedLines.h"

#include "command/editorState.h"
#include "core/cellEditing.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/editState.h"
#include "core/lineStore.h"
#include "core/textKind.h"
#include "core/window.h"
#include "screen/prompts.h"

namespace meridox {

namespace {

// Takes the oldest line off the stack and frees it.
void dropOldest() {
    // The stack must not be empty. deletedTables runs parallel to the list with the newest at the
    // front, so the oldest line's table is taken off the back along with it.
    Line* oldest = editState.deletedOldest;
    editState.deletedOldest = oldest->prev;
    if (editState.deletedOldest) editState.deletedOldest->next = nullptr;
    else editState.deletedNewest = nullptr;
    --editState.deletedCount;
    editState.deletedTables.pop_back();
    freeLine(oldest);
}

// The stack must not be empty. The line comes back unlinked and belongs to the caller, who has to
// link it into a text or free it; its table entry is gone, so read that first.
Line* popNewest() {
    Line* line = editState.deletedNewest;
    editState.deletedNewest = line->next;
    if (editState.deletedNewest) editState.deletedNewest->prev = nullptr;
    else editState.deletedOldest = nullptr;
    --editState.deletedCount;
    editState.deletedTables.pop_front();
    line->next = line->prev = nullptr;
    return line;
}

// Cells of another text's table become the current text's; false (message
// shown, nothing changed) when it cannot hold one of them.
bool translateKeptLine(Window* w, Line* kept, const CellTable& from) {
    std::bitset<HighCells> used;
    noteUsedCells(used, kept->text + 1, kept->capacity);
    // Without high cells the line means the same under any table.
    if (used.none()) return true;
    const CellTranslation t = translationInto(w, from, used);
    // Tested for the whole line before a cell is changed, so a refused line stays on the stack
    // unaltered.
    if (t.missing.any()) {
        showMessage(Msg::CharacterNotStorable);
        return false;
    }
    applyTranslation(t, kept->text + 1, kept->capacity);
    return true;
}

}  // namespace

// Takes over the line, which must already be out of its text with no window on it. A loop rather
// than a single drop makes room even when the limit has been lowered since the last call.
void discardLine(Line* line, CellTableRef table) {
    if (editState.undeleteLimit > 0)
        while (editState.deletedCount >= editState.undeleteLimit && editState.deletedOldest) dropOldest();
    // Done before the line is freed or stacked, so that no marker keeps pointing to a line outside
    // the texts.
    clearMarkersOn(line);
    if (editState.undeleteLimit <= 0) {
        freeLine(line);
        return;
    }
    // The line's own links are reused for the stack, so the former neighbours can no longer be
    // reached through it.
    line->prev = nullptr;
    line->next = editState.deletedNewest;
    if (editState.deletedNewest) editState.deletedNewest->prev = line;
    else editState.deletedOldest = line;
    editState.deletedNewest = line;
    ++editState.deletedCount;
    editState.deletedTables.push_front(std::move(table));
}

void noteDeletedLineCells(std::bitset<HighCells>& used, const CellTable& table) {
    // i counts along with the list to find each line's table. Tables are compared by identity, not
    // by content, and the cells are added to what used already holds.
    size_t i = 0;
    for (const Line* line = editState.deletedNewest; line; line = line->next, ++i)
        if (i < editState.deletedTables.size() && editState.deletedTables[i].get() == &table)
            noteUsedCells(used, line->text + 1, line->capacity);
}

void freeDeletedLines() {
    while (editState.deletedNewest) freeLine(popNewest());
    editState.deletedOldest = nullptr;
    editState.deletedCount = 0;
    editState.deletedTables.clear();
}

// Puts the newest kept line above the cursor's line and makes it current. What can fail, growing
// the buffer and translating the cells, comes before popNewest.
void undeleteLine() {
    if (editState.undeleteLimit <= 0 || editState.deletedCount == 0 || !editState.deletedNewest) return;
    Window* w = windows.currentWindow;
    Line* here = w->currentLine;
    Line* kept = editState.deletedNewest;
    const bool onlyEmptyLine = !here->prev && !here->next && lineLength(here) == 0;
    // Grow first: a failure leaves the line on the stack and the text as
    // it was.
    if (onlyEmptyLine && !growLineTo(here, kept->capacity)) return;
    const CellTableRef from = editState.deletedTables.front();
    if (from && !translateKeptLine(w, kept, *from)) return;

    popNewest();
    // Drops flags left from the old text, such as LineInBlock.
    kept->flags = LineHasFontCodes;
    setFontState(kept, 0);
    if (onlyEmptyLine) {
        // A text of one empty line is filled in place, which avoids an extra empty line below; the
        // buffer was grown to hold these cells.
        for (int c = 1; c <= kept->capacity; ++c) here->text[c] = kept->text[c];
        setFontState(here, 0);
        setLineFlag(here, true, LineHasFontCodes);
        freeLine(kept);
    } else {
        kept->prev = here->prev;
        kept->next = here;
        if (here->prev) here->prev->next = kept;
        here->prev = kept;
        // The line takes over the row and number of here, so neither changes in this window.
        if (w->topLine == here) w->topLine = kept;
        w->currentLine = kept;
    }
    markTextChanged();
    // Other windows on this text may now have one more line between top and cursor.
    syncAllWindows();
    editor.redrawMayBeInterrupted = false;
}

}  // namespace meridox

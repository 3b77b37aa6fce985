#include "edit/formatLine.h"

#include <algorithm>

#include "command/editorState.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/textHooks.h"
#include "core/window.h"
#include "core/windows.h"

namespace meridox {

namespace {

// True when `line` comes at or after `from` in their text.
bool reachedFrom(const Line* from, const Line* line) {
    for (const Line* l = from; l; l = l->next)
        if (l == line) return true;
    return false;
}

}  // namespace

void saveTabLine() {
    Window* w = windows.currentWindow;
    Line* current = w->currentLine;
    int length = w->rightMargin;
    for (int stop : w->tabStops) length = std::max(length, stop);
    Line* ruler = createLine(length);
    if (!ruler) return;
    for (int stop : w->tabStops)
        if (stop > 0) ruler->text[stop] = 'T';
    ruler->text[w->rightMargin] = 'R';
    ruler->text[w->permanentLeftMargin] = 'L';
    ruler->text[1] = FormatLineChar;

    if (current->prev) {
        insertLineAfter(current->prev, ruler);
    } else {
        ruler->prev = nullptr;
        ruler->next = current;
        current->prev = ruler;
    }
    // Every window on the text whose cursor line lies below the ruler is
    // one line further down now.
    forEachWindow([&](Window* o) {
        if (o->textId != w->textId) return;
        if (o->topLine == current && o == w) o->topLine = ruler;
        if (o == w || reachedFrom(ruler, o->currentLine)) ++o->lineNumber;
    });
    w->modified = true;
    pageBreaksOutdated();
    editor.screenDirty = true;
    editor.redrawMayBeInterrupted = false;
    syncAllWindows();
}

}  // namespace meridox

#include "edit/pasteText.h"

#include "command/editorState.h"
#include "core/restoreLine.h"
#include "core/typing.h"
#include "core/window.h"
#include "core/windows.h"
#include "core/textKind.h"
#include "screen/pastedText.h"
#include "screen/scopedValue.h"

namespace meridox {

namespace {

bool cursorMoved(const Window* w, const Line* line, int column) {
    return w->currentLine != line || w->cursorColumn != column;
}

bool pasteLineEnd(Window* w) {
    const Line* line = w->currentLine;
    newLine();
    return w->currentLine != line;
}

// One cell typed; a full line goes on in a new one, as a long line does
// when a file is read. False when not even that found room.
bool pasteCell(Window* w, uint8_t cell) {
    const Line* line = w->currentLine;
    const int column = w->cursorColumn;
    typeCharacter(cell, false);
    if (cursorMoved(w, line, column)) return true;
    if (!pasteLineEnd(w)) return false;
    const Line* next = w->currentLine;
    const int start = w->cursorColumn;
    typeCharacter(cell, false);
    return cursorMoved(w, next, start);
}

}  // namespace

void pasteIntoText(std::string_view utf8) {
    Window* w = windows.currentWindow;
    if (!w || windows.windowCount == 0) {
        beepForPaste();
        return;
    }
    // The text's table decides which characters it can hold; a UTF-8 text
    // kept byte for byte takes them as their bytes.
    CellOfCharacter cellOf;
    if (!storesUtf8Bytes(w)) cellOf = [w](char32_t c) { return holdInText(w, c); };
    const PastedCells pasted = pastedCells(utf8, cellOf);
    editor.previousPosition = {w->currentLine, w->cursorColumn};
    bool complete = true;
    {
        const ScopedValue<bool> noIndent(w->autoIndent, false);
        const ScopedValue<bool> noWrap(w->wordWrap, false);
        const ScopedValue<bool> inserting(w->insertMode, true);
        for (const char c : pasted.cells) {
            complete = c == '\n' ? pasteLineEnd(w) : pasteCell(w, uint8_t(c));
            // No memory left: what came so far stays, the message was shown.
            if (!complete) break;
        }
    }
    if (!complete || pasted.dropped > 0) beepForPaste();
    saveLineForRestore();
    editor.screenDirty = true;
    editor.cursorDirty = true;
}

}  // namespace meridox

// The restore-line copy: the current line as it was when the cursor came
// to it, with the block ends that lay on it.
#include "core/restoreLine.h"

#include <algorithm>
#include <cstring>

#include "command/editorState.h"
#include "core/block.h"
#include "core/cellEditing.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/editState.h"
#include "core/lineStore.h"
#include "core/window.h"

namespace meridox {

namespace {

// Puts a block end back where the copy found it; true when it had to move
// to another line.
bool putBack(TextPosition& end, Line* line, Line* savedLine, int savedColumn) {
    if (end.line == line && savedLine == line) {
        end.column = savedColumn;
        return false;
    }
    if (end.line == savedLine) return false;
    end.line = savedLine;
    end.column = savedLine ? savedColumn : 0;
    return true;
}

}  // namespace

void saveLineForRestore() {
    Window* w = windows.currentWindow;
    if (!w || !editState.restoreBuffer) return;
    Line* line = w->currentLine;
    editState.restoreLine = line;
    editState.restoreLength = std::min(int(line->capacity), int(editState.restoreBuffer->capacity));
    editState.restoreFlags = line->flags;
    std::memcpy(editState.restoreBuffer->text + 1, line->text + 1, size_t(editState.restoreLength));
    editState.restoreColumn = w->cursorColumn;
    editState.restoreBlockBeginLine = block.blockBegin.line;
    editState.restoreBlockBeginColumn = block.blockBegin.column;
    editState.restoreBlockEndLine = block.blockEnd.line;
    editState.restoreBlockEndColumn = block.blockEnd.column;
}

void restoreLine() {
    Window* w = windows.currentWindow;
    if (editState.restoreLength == 0 || !w) return;
    Line* line = w->currentLine;
    // The copy belongs to one line; on any other it would write foreign text.
    if (line != editState.restoreLine) return;

    bool moved = putBack(block.blockBegin, line, editState.restoreBlockBeginLine, editState.restoreBlockBeginColumn);
    moved |= putBack(block.blockEnd, line, editState.restoreBlockEndLine, editState.restoreBlockEndColumn);
    if (moved) clearBlockFlags();
    if ((line->flags & LineHasMarker) && !(editState.restoreFlags & LineHasMarker)) clearMarkersOn(line);

    line->flags = editState.restoreFlags;
    // The flags that say what points into the line are the present ones.
    refreshMarkerFlag(line);
    if (moved) line->flags &= uint16_t(~LineInBlock);

    const int length = std::min(editState.restoreLength, int(line->capacity));
    std::memcpy(line->text + 1, editState.restoreBuffer->text + 1, size_t(length));
    std::memset(line->text + length + 1, ' ', size_t(line->capacity - length));

    w->cursorColumn = editState.restoreColumn;
    w->leftColumn = 1;
    keepCursorVisibleHorizontally(w);
    markTextChanged();
    editor.screenDirty = true;
}

}  // namespace meridox

// The restore-line copy: the current line as it was when the cursor came
// to it, with the block ends that lay on it.
#include <algorithm>
#include <cstring>

#include "command/editorState.h"
#include "core/block.h"
#include "core/cellEditing.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/typing.h"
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
    if (!w || !edit.restoreBuffer) return;
    Line* line = w->currentLine;
    edit.restoreLine = line;
    edit.restoreLength = std::min(int(line->capacity), int(edit.restoreBuffer->capacity));
    edit.restoreFlags = line->flags;
    std::memcpy(edit.restoreBuffer->text + 1, line->text + 1, size_t(edit.restoreLength));
    edit.restoreColumn = w->cursorColumn;
    edit.restoreBlockBeginLine = block.blockBegin.line;
    edit.restoreBlockBeginColumn = block.blockBegin.column;
    edit.restoreBlockEndLine = block.blockEnd.line;
    edit.restoreBlockEndColumn = block.blockEnd.column;
}

void restoreLine() {
    Window* w = windows.currentWindow;
    if (edit.restoreLength == 0 || !w) return;
    Line* line = w->currentLine;
    // The copy belongs to one line; on any other it would write foreign text.
    if (line != edit.restoreLine) return;

    bool moved = putBack(block.blockBegin, line, edit.restoreBlockBeginLine, edit.restoreBlockBeginColumn);
    moved |= putBack(block.blockEnd, line, edit.restoreBlockEndLine, edit.restoreBlockEndColumn);
    if (moved) clearBlockFlags();
    if ((line->flags & LineHasMarker) && !(edit.restoreFlags & LineHasMarker)) clearMarkersOn(line);

    line->flags = edit.restoreFlags;
    // The flags that say what points into the line are the present ones.
    refreshMarkerFlag(line);
    if (moved) line->flags &= uint16_t(~LineInBlock);

    const int length = std::min(edit.restoreLength, int(line->capacity));
    std::memcpy(line->text + 1, edit.restoreBuffer->text + 1, size_t(length));
    std::memset(line->text + length + 1, ' ', size_t(line->capacity - length));

    w->cursorColumn = edit.restoreColumn;
    w->leftColumn = 1;
    keepCursorVisibleHorizontally(w);
    markTextChanged();
    editor.screenDirty = true;
}

}  // namespace meridox

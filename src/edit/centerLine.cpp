/*
 * Centres the current line between the permanent margins by moving its text as one piece and
 * shifting the positions in it along; empty lines and lines about as wide as the margins or wider
 * stay as they are.
 */
#include "edit/centerLine.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "command/editorState.h"
#include "core/block.h"
#include "core/corrections.h"
#include "core/lineStore.h"
#include "core/textHooks.h"
#include "core/window.h"

namespace meridox {

void centerLine() {
    Window* w = windows.currentWindow;
    Line* line = w->currentLine;
    const int length = lineLength(line);
    if (length == 0) return;
    const int indent = indentOf(line);
    const int count = length - indent + 1;
    if (count >= w->rightMargin - w->permanentLeftMargin) return;
    const int middle = (w->permanentLeftMargin + w->rightMargin) / 2;
    // Margins 1 and 71 give middle 36; ten characters then start at 31 and end at 40.
    const int start = middle - count / 2;
    // The text is taken aside first: a line that must grow keeps it.
    std::array<uint8_t, MaxLineCells + 1> saved{};
    std::memcpy(saved.data(), line->text + indent, size_t(count));
    if (!ensureCapacity(line, start + count - 1, true)) return;
    // Clears the old place too, which the moved text may cover only in part.
    std::memset(line->text + 1, ' ', size_t(line->capacity));
    std::memcpy(line->text + start, saved.data(), size_t(count));
    if (start != indent) shiftPositionsBehind(line, 0, start - indent);  // every position moves with the text
    w->modified = true;
    w->cursorColumn = std::min(lineLength(line) + 1, MaxLineCells);
    pageBreaksOutdated();
    editor.screenDirty = true;
}

}  // namespace meridox

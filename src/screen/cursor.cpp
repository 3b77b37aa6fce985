/*
 * Places the screen cursor for the current window, allowing for font codes that take no cell when
 * fonts are shown, and picks its shape from the insert mode or the code under it.
 */
#include "screen/cursor.h"

#include "command/editorState.h"
#include "config/settings.h"
#include "core/line.h"
#include "core/window.h"
#include "platform/host.h"
#include "screen/video.h"

namespace meridox {

int displayColumn(bool showFonts, const Line* line, int column) {
    if (!showFonts || line == nullptr) return column;
    int ordinary = 0;
    for (int c = 1; c <= column; ++c)
        if (c > line->capacity || !isFontControl(line->text[c])) ++ordinary;
    if (ordinary == 0) return 1;
    // A hidden code takes the cell of the next ordinary character: with the cells code, a, b,
    // code, c, column 4 counts two ordinary cells and gives 3, as column 5 does.
    if (column >= 1 && column <= line->capacity && isFontControl(line->text[column])) return ordinary + 1;
    return ordinary;
}

void setModeCursor(bool insert) {
    uint8_t& flags = biosDataArea()[BdaKeyboardFlags];
    if (insert) {
        if (!settings.blockCursor) setCursorShape(video.cursorShapeInsert);
        flags |= KbInsertActive;
    } else {
        if (!settings.blockCursor) setCursorShape(video.cursorShapeOverwrite);
        flags &= uint8_t(~KbInsertActive);
    }
}

void placeCursor() {
    editor.cursorDirty = false;
    const Window* w = windows.currentWindow;
    if (w == nullptr) return;
    const Line* line = w->currentLine;
    const int column = w->cursorColumn;
    const int d = displayColumn(w->showFonts, line, column);
    const bool onHiddenFontCode = w->showFonts && !settings.blockCursor && line != nullptr && column >= 1 &&
                                  column <= line->capacity && isFontControl(line->text[column]);
    if (onHiddenFontCode) setCursorShape(video.cursorShapeFontCode);
    else setModeCursor(w->insertMode);
    // Display column leftColumn lands just right of the gutter: d 45, gutter 2 and leftColumn 41
    // give screen column 7.
    gotoCell(d + w->gutterWidth - w->leftColumn + 1, w->firstTextRow + w->cursorRow - 1);
}

}  // namespace meridox

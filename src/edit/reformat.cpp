#include "edit/reformat.h"

#include <algorithm>

#include "command/editorState.h"
#include "command/messages.h"
#include "core/block.h"
#include "core/blockCommands.h"
#include "core/cursorMovement.h"
#include "core/deletions.h"
#include "core/lineStore.h"
#include "core/textHooks.h"
#include "core/typing.h"
#include "core/window.h"
#include "core/wordWrap.h"
#include "edit/temporaryMargin.h"
#include "screen/cursor.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"

namespace meridox {

namespace {

bool blankAt(const Line* line, int column) {
    return column < 1 || column > line->capacity || line->text[column] == ' ';
}

// Joins the following lines to the current one while it ends left of the
// right margin; false when a join failed and re-flowing must stop.
bool fillLine(Window* w, bool blockMode, int left, int right) {
    Line* line = w->currentLine;
    int length = lineLength(line);
    int width = visibleColumn(line, length);
    while (width <= right && line->next && !isParagraphEnd(line->next, blockMode)) {
        // One blank between the last word and the joined text; a cursor
        // column past the last cell is never made.
        if (length + 2 > MaxLineCells) {
            showMessage(Msg::LineTooLong);
            return false;
        }
        w->cursorColumn = length + 2;
        if (!joinAtCursor()) return false;
        if (w->compressSpaces) {
            squeezeSpaces(line, left, w->cursorColumn);
        } else {
            while (w->cursorColumn <= lineLength(line) && line->text[w->cursorColumn] == ' ') deleteChar();
        }
        length = lineLength(line);
        width = visibleColumn(line, length);
    }
    return true;
}

// Breaks the current line before the first word that passes the right
// margin; false when re-flowing must stop.
bool breakLine(Window* w, int left, int right) {
    Line* line = w->currentLine;
    const int length = lineLength(line);
    if (visibleColumn(line, length) <= right) return true;
    int b = length;
    while (b > 0 && visibleColumn(line, b) > right) {
        while (b > 0 && !blankAt(line, b)) --b;
        while (b > 0 && blankAt(line, b)) --b;
    }
    ++b;
    while (b < length && blankAt(line, b)) ++b;
    w->cursorColumn = b;
    const int indent = w->autoIndent ? indentOf(line) : left;
    if (visibleColumn(line, b) <= indent) {
        showMessage(Msg::WordTooWideForMargins);
        return false;
    }
    insertLineBreak();
    if (editor.commandFailed) return false;
    if (w->justify) {
        justifyLine(line, left, right);
        if (editor.commandFailed) return false;
    }
    return true;
}

void reflow(Window* w, bool blockMode) {
    const int left = w->leftMargin;
    const int permanentLeft = w->permanentLeftMargin;
    const int right = w->rightMargin;

    // The first line starts at the left margin unless it is indented.
    while (w->cursorColumn < permanentLeft && blankAt(w->currentLine, w->cursorColumn)) ++w->cursorColumn;
    if (w->cursorColumn < permanentLeft) {
        // A temporary margin left of the cursor takes nothing away.
        const int gap = std::max(left - w->cursorColumn, 0);
        if (!openGap(w->currentLine, w->cursorColumn, gap)) return;
        w->cursorColumn = permanentLeft;
    }
    pageBreaksOutdated();

    for (;;) {
        Line* line = w->currentLine;
        if (isParagraphEnd(line, blockMode)) return;
        if (w->compressSpaces) squeezeSpaces(line, left, w->cursorColumn);
        if (!fillLine(w, blockMode, left, right)) return;
        if (!breakLine(w, left, right)) return;
        if (!line->next) {
            lineEnd();
            return;
        }
        lineDown();
        w->cursorColumn = left;
    }
}

}  // namespace

int visibleColumn(const Line* line, int n) { return displayColumn(true, line, n); }

bool isParagraphEnd(const Line* line, bool blockMode) {
    if (!line || endsParagraph(line)) return true;
    return blockMode && line == block.blockEnd.line;
}

void reformatStep(bool blockMode) {
    Window* w = windows.currentWindow;
    if (isParagraphEnd(w->currentLine, blockMode)) {
        lineDown();
        w->cursorColumn = 1;
        return;
    }
    {
        ScopedValue insertOn(w->insertMode, true);
        reflow(w, blockMode);
    }
    syncAllWindows();
}

void reformatParagraph() {
    if (!windows.currentWindow->wordWrap) {
        showMessage(Msg::WordWrapMustBeOn);
        return;
    }
    reformatStep(false);
}

void reformatBlock() {
    Window* w = windows.currentWindow;
    if (!w->wordWrap) {
        showMessage(Msg::WordWrapMustBeOn);
        return;
    }
    if (noValidBlock()) {
        showMessage(Msg::NoBlockMarked);
        return;
    }
    if (!positionInBlock(w->currentLine, w->cursorColumn, true)) {
        showMessage(Msg::CursorMustBeInBlock);
        return;
    }
    if (block.blockBegin.line == block.blockEnd.line) return;
    setMessageLine(messageText(Msg::BusyWorking));
    gotoPosition(block.blockBegin);
    w = windows.currentWindow;
    while (w->currentLine != block.blockEnd.line && !editor.commandFailed && !editor.escPressed) {
        const Line* before = w->currentLine;
        reformatStep(true);
        // The end of the text: nothing further can be re-flowed.
        if (w->currentLine == before && !before->next) break;
    }
}

}  // namespace meridox

#include "core/typing.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "config/settings.h"
#include "core/block.h"
#include "core/cellEditing.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/deletions.h"
#include "core/lineStore.h"
#include "core/textHooks.h"
#include "core/typedText.h"
#include "core/window.h"
#include "core/windows.h"
#include "core/wordWrap.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/keyCodes.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/statusLine.h"
#include "screen/textRows.h"

namespace meridox {

namespace {

Window* current() { return windows.currentWindow; }

// The indentation the text left of column keeps after a split there.
int indentBefore(const Line* line, int column) {
    const int last = std::min(column - 1, int(line->capacity));
    for (int c = 1; c <= last; ++c)
        if (line->text[c] != ' ') return c;
    return 0;
}

// Enter in insert mode: split, then every window follows.
bool breakLine() {
    if (!splitAtCursor()) return false;
    syncAllWindows();
    return true;
}

// Display columns of one line with font control characters taking no
// room, whatever the window shows: wrapping is about the printed line.
struct PrintColumns {
    const Line* line;
    std::array<int16_t, MaxLineCells + 1> ordinaries{};  // ordinary cells in 1..c

    explicit PrintColumns(const Line* l) : line(l) {
        for (int c = 1; c <= l->capacity; ++c)
            ordinaries[size_t(c)] = int16_t(ordinaries[size_t(c - 1)] + (isFontControl(l->text[c]) ? 0 : 1));
    }
    int operator()(int c) const {
        if (c < 1) return 1;
        if (c > line->capacity) return ordinaries[size_t(line->capacity)] + c - line->capacity;
        const int d = ordinaries[size_t(c)] + (isFontControl(line->text[c]) ? 1 : 0);
        return std::max(d, 1);
    }
};

// Word wrap after the character at column s was stored. Returns the
// column the typed character stands in afterwards.
int wrapTypedCharacter(Window* w, Line* line, int s) {
    const int right = w->rightMargin;
    const int left = w->leftMargin;
    int c = s;
    if (displayColumn(true, line, c) <= right) return s;
    if (w->compressSpaces) {
        const int length = squeezeSpaces(line, left, c);
        if (length < c) c = length;
    }
    // Squeezing may have made the line fit after all.
    const PrintColumns column(line);
    if (column(c) <= right) return c;
    const int typed = c;
    const uint8_t* t = line->text;
    // Back to the last blank at most one column past the right margin: the
    // word after it moves.
    do --c;
    while (c >= 1 && !(t[c] == ' ' && column(c) <= right + 1));
    if (c < 1) c = 0;
    if (c == 0 || column(c) < left) {
        // No blank inside the margins: the word is longer than the space
        // between them; break after it at the first blank instead.
        do ++c;
        while (c != typed && t[c] != ' ');
        if (c == typed || column(c) <= left) return typed;
    }
    while (t[c] == ' ') ++c;
    const int wordStart = c;

    w->cursorColumn = wordStart;
    const bool wasInsert = w->insertMode;
    w->insertMode = true;
    const bool split = breakLine();
    w->insertMode = wasInsert;
    if (!split) {
        // The character stays on the long line with the cursor after it.
        return typed;
    }
    w->leftColumn = 1;
    if (w->justify && w->currentLine->prev) justifyLine(w->currentLine->prev, left, right);
    return w->cursorColumn + typed - wordStart;
}

// No other window on the screen shows the window's text.
bool aloneOnItsText(const Window* w) {
    bool alone = true;
    forEachWindow([&](const Window* o) { alone = alone && (o == w || !o->visible || o->textId != w->textId); });
    return alone;
}

// rowIsAll: the typed character changed nothing but its own line's cells.
void showTypedLine(Window* w, bool rowIsAll) {
    const int leftColumn = w->leftColumn;
    keepCursorVisibleHorizontally(w);
    placeCursor();
    composeTextLine(w->currentLine, w->firstTextRow + w->cursorRow - 1, w);
    drawWindowStatusLine(w);
    editor.screenDirty = true;
    // Where this row and the status line are all the key changed, they go
    // out at once; the redraw of the rest follows and finds nothing new.
    if (rowIsAll && w->leftColumn == leftColumn && !settings.blockCursor && ringEmpty() && aloneOnItsText(w))
        presentScreen();
}

}  // namespace

// --- typing ----------------------------------------------------------------------

void typeCharacter(uint8_t ch, bool redraw) {
    Window* w = current();
    Line* line = w->currentLine;
    int c = w->cursorColumn;
    if (c >= MaxLineCells) return;

    const bool wrapping = w->wordWrap && !editor.marginRelease;
    const int gapColumn = c;
    int gap = 0;
    if (wrapping && c < w->leftMargin) {
        gap = w->leftMargin - c;
        if (!openGap(line, c, gap)) return;
        c = w->leftMargin;
    }
    // A failed step below takes the margin blanks out again: the keystroke
    // leaves the text as it was.
    auto undoGap = [&] {
        for (int i = 0; i < gap; ++i) removeCell(line, gapColumn);
    };

    if (w->insertMode) {
        const int end = c < line->capacity ? lineLength(line) + 1 : c;
        if (end >= line->capacity && !ensureCapacity(line, end + 1, true)) {
            undoGap();
            return;
        }
        std::memmove(line->text + c + 1, line->text + c, size_t(line->capacity - c));
        correctForInsertion(line, c, 1);
    } else if (c + 1 >= line->capacity && !ensureCapacity(line, c + 1, true)) {
        undoGap();
        return;
    }
    line->text[c] = ch;

    if (wrapping && ch != ' ' && !isFontControl(ch)) c = wrapTypedCharacter(w, line, c);

    w->cursorColumn = std::min(c + 1, MaxLineCells);
    // Word wrap may have split the line (and justified the one before).
    if (w->currentLine == line) markLineChanged(line);
    else markTextChanged();
    if (isFontControl(ch)) setLineFlag(w->currentLine, true, LineHasFontCodes);
    if (redraw && editor.macroKeysPending == 0) showTypedLine(w, w->currentLine == line && !isFontControl(ch));
}

bool textHoldsTypedControl(const Window* window, uint8_t ch) {
    // Tab, line feed and carriage return shape the lines when the file is
    // read again.
    if (ch == KeyTab || ch == KeyCtrlJ || ch == KeyEnter) return false;
    // A Ctrl-Z ends a DOS text.
    return ch != KeyCtrlZ || window->lineEnds != LineEnds::Dos;
}

void literalChar() {
    setMessageLine(literalKeyText());
    editor.longOperation = false;
    uint8_t key = readKey();
    if (editor.escPressed) return;
    if (key == KeyExtended) {
        // An extended key is no character: its scan code goes with it. A
        // character typed as text goes in as text.
        const uint8_t scan = readKey();
        if (editor.escPressed) return;
        if (const char32_t c = characterOfTextKey(scan); c != 0) typeTextCharacter(c, true);
        return;
    }
    // Any other key is its byte, control codes included; a character
    // beyond ASCII goes through the text's table.
    Window* w = windows.currentWindow;
    if (key >= FirstHighCell) typeKeyByte(key, true);
    else if (w->encoding != TextEncoding::Cp437 && !utf8TextKeepsControl(key)) showMessage(Msg::CharacterNotStorable);
    else typeCharacter(key, true);
}

void marginReleaseToggle() {
    editor.marginRelease = !editor.marginRelease;
    editor.screenDirty = true;
}

// --- line breaks -----------------------------------------------------------------

bool splitAtCursor() {
    Window* w = current();
    Line* line = w->currentLine;
    const int c = w->cursorColumn;

    int indent = 1;
    if (w->autoIndent || w->wordWrap) {
        indent = w->autoIndent ? indentBefore(line, c) : 1;
        if (w->wordWrap && indent <= w->leftMargin) indent = c < w->leftMargin ? c : w->leftMargin;
    }
    // Text with nothing before the cursor starts in column 1 of the new
    // line; block ends moving there must not land in column 0.
    indent = std::max(indent, 1);

    // The new line is created with room for its indentation, so nothing can
    // fail once the text has started to move.
    const int moved = std::max(lineLength(line) - c + 1, 0);
    Line* next = createLine(std::max(moved + indent - 1, 1));
    if (!next) return false;

    insertLineAfter(line, next);
    if (moved > 0) {
        std::memcpy(next->text + indent, line->text + c, size_t(moved));
        std::memset(line->text + c, ' ', size_t(moved));
    }
    moveMarkersForSplit(line, c, next, indent);
    if (w->showFonts) {
        uint8_t state = fontStateOf(line);
        const int last = std::min(c - 1, int(line->capacity));
        for (int i = 1; i <= last; ++i) {
            const int cls = fontClassOf[line->text[i]];
            if (cls != OrdinaryClass) state ^= uint8_t(1u << cls);
        }
        setFontState(next, state);
        next->flags |= LineHasFontCodes;
    }

    lineDown();
    w->cursorColumn = indent;
    moveBlockEndsForSplit(line, c, next, indent);

    w->modified = true;
    editor.redrawMayBeInterrupted = false;
    pageBreaksOutdated();
    return true;
}

void newLine() {
    Window* w = current();
    if (w->insertMode || !w->currentLine->next) {
        if (!breakLine()) return;
    } else {
        lineDown();
        w->cursorColumn = 1;
    }
    w->leftColumn = 1;
}

void insertLineBreak() {
    Window* w = current();
    Line* line = w->currentLine;
    const int column = w->cursorColumn;
    if (!splitAtCursor()) return;
    if (w->currentLine != line) lineUp();
    w->cursorColumn = column;
    syncAllWindows();
}

bool joinAtCursor() {
    Window* w = current();
    Line* line = w->currentLine;
    Line* following = line->next;
    if (!following) return false;
    // Never into the text: a cursor inside the last character of a full
    // line joins behind it.
    const int offset = std::max(w->cursorColumn - 1, lineLength(line));
    const int length = lineLength(following);
    if (length > 0) {
        if (offset + length > MaxLineCells) {
            showMessage(Msg::LineTooLong);
            return false;
        }
        if (!growLineTo(line, offset + length)) return false;
    }

    moveBlockEndsForJoin(following, line, offset);
    forgetLine(following);
    moveMarkersForJoin(following, line, offset);
    if (length > 0) std::memcpy(line->text + offset + 1, following->text + 1, size_t(length));
    line->next = following->next;
    if (following->next) following->next->prev = line;
    freeLine(following);

    w->modified = true;
    editor.redrawMayBeInterrupted = false;
    pageBreaksOutdated();
    return true;
}

}  // namespace meridox

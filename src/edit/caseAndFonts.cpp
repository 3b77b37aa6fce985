/*
 * Changes letter case and handles print font codes, at the cursor or around the marked block. For
 * case, convertCase picks the cells and caseOfCell maps each one, through changeCase or the text's
 * own cell table. Font codes sit in the text as cells that switch a font on and, met again, off.
 * Each line keeps the font state at its start, so insertFontCode recomputes these states after
 * typing, and showFontOfCursor scans on from there to the cursor.
 */
#include "edit/caseAndFonts.h"

#include <algorithm>

#include "command/editorState.h"
#include "command/messages.h"
#include "core/block.h"
#include "core/blockCommands.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/textHooks.h"
#include "core/textKind.h"
#include "core/typing.h"
#include "core/window.h"
#include "menu/menu.h"
#include "platform/characters.h"
#include "print/pagination.h"
#include "print/textStatistics.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"

namespace meridox {

namespace {

// The umlaut pairs of code page 437 besides A-Z.
constexpr uint8_t LowerUmlauts[] = {0x84, 0x94, 0x81};  // ä ö ü
// Paired by index with LowerUmlauts, so both arrays need the same order and length: 0x94 at index
// 1 becomes 0x99, and back.
constexpr uint8_t UpperUmlauts[] = {0x8E, 0x99, 0x9A};  // Ä Ö Ü

bool isLower(uint8_t c) {
    return (c >= 'a' && c <= 'z') ||
           std::find(std::begin(LowerUmlauts), std::end(LowerUmlauts), c) != std::end(LowerUmlauts);
}
bool isUpper(uint8_t c) {
    return (c >= 'A' && c <= 'Z') ||
           std::find(std::begin(UpperUmlauts), std::end(UpperUmlauts), c) != std::end(UpperUmlauts);
}
uint8_t toUpper(uint8_t c) {
    if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
    for (size_t i = 0; i < 3; ++i)
        if (c == LowerUmlauts[i]) return UpperUmlauts[i];
    return c;
}
uint8_t toLower(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return uint8_t(c + 32);
    for (size_t i = 0; i < 3; ++i)
        if (c == UpperUmlauts[i]) return LowerUmlauts[i];
    return c;
}

// A text with a table of its own follows its characters: é and É, œ and
// Œ (the other case given a cell where it has none yet; where the table is
// full the character stays). Code page 437 texts keep their pairs.
uint8_t caseOfCell(Window* w, uint8_t ch, CaseMode mode) {
    const CellTable* own = ownCellTable(w);
    if (!own || ch < FirstHighCell) return changeCase(ch, mode);
    const char32_t c = characterOfCell(*own, ch);
    char32_t other = c;
    switch (mode) {
    case CaseMode::Upper: other = upperCaseOf(c); break;
    case CaseMode::Lower: other = lowerCaseOf(c); break;
    case CaseMode::Swap: other = isLowerCase(c) ? upperCaseOf(c) : lowerCaseOf(c); break;
    }
    if (other == c) return ch;
    const int cell = holdInText(w, other);
    return cell < 0 ? ch : uint8_t(cell);
}

void convertCells(Window* w, Line* line, int from, int to, CaseMode mode) {
    // Cells count from 1 and end at the capacity; a block edge may lie beyond that, and the range
    // is then cut or empty.
    to = std::min<int>(to, line->capacity);
    for (int c = std::max(from, 1); c <= to; ++c) line->text[c] = caseOfCell(w, line->text[c], mode);
}

void convertCase(CaseMode mode) {
    Window* w = windows.currentWindow;
    w->modified = true;
    // The block counts only while the cursor is inside it. Otherwise just the cell under the
    // cursor changes, or none when the cursor stands beyond the line's capacity.
    if (noValidBlock() || !positionInBlock(w->currentLine, w->cursorColumn, true)) {
        if (w->cursorColumn <= w->currentLine->capacity)
            w->currentLine->text[w->cursorColumn] = caseOfCell(w, w->currentLine->text[w->cursorColumn], mode);
    } else {
        for (Line* l = block.blockBegin.line; l; l = l->next) {
            const int from = l == block.blockBegin.line ? block.blockBegin.column : 1;
            // The end column is exclusive: a block from column 3 to 7 on one line converts cells 3
            // to 6, while the lines in between go from 1 to their capacity.
            const int to = l == block.blockEnd.line ? block.blockEnd.column - 1 : l->capacity;
            convertCells(w, l, from, to, mode);
            if (l == block.blockEnd.line) break;
        }
    }
    editor.screenDirty = true;
}

// Inserts the code at the cursor in insert mode; false when the line could
// not take it (the message has been shown).
bool typeCode(uint8_t code) {
    Window* w = windows.currentWindow;
    const Line* line = w->currentLine;
    const int column = w->cursorColumn;
    editor.commandFailed = false;
    typeCharacter(code, false);
    // A cursor that has not moved also means a refusal, even with commandFailed clear. Line and
    // column are both compared, since typing may carry the cursor to the same column of another
    // line.
    if (editor.commandFailed || (w->currentLine == line && w->cursorColumn == column)) return false;
    setLineFlag(w->currentLine, true, LineHasFontCodes);
    return true;
}

// The line behind the last line shown in the current window.
Line* lineBehindWindow(Window* w) {
    Line* l = w->topLine;
    // With a height of 25, 24 steps reach the last line shown and the return takes one more; a
    // text that ends sooner gives its last line.
    for (int i = 1; i < textHeight(w) && l->next; ++i) l = l->next;
    return l->next ? static_cast<Line*>(l->next) : l;
}

}  // namespace

uint8_t changeCase(uint8_t ch, CaseMode mode) {
    switch (mode) {
    case CaseMode::Upper: return toUpper(ch);
    case CaseMode::Lower: return toLower(ch);
    case CaseMode::Swap:
        if (isLower(ch)) return toUpper(ch);
        if (isUpper(ch)) return toLower(ch);
        return ch;
    }
    return ch;
}

void caseUpper() { convertCase(CaseMode::Upper); }
void caseLower() { convertCase(CaseMode::Lower); }
void caseToggle() { convertCase(CaseMode::Swap); }

bool recomputeFontStates(Line* upTo) { return recomputeFontStates(windows.currentWindow, upTo->next); }

void insertFontCode(uint8_t code) {
    Window* w = windows.currentWindow;
    w->modified = true;
    const bool insert = w->insertMode;
    // Both codes must push the text aside; in overwrite mode they would replace characters.
    w->insertMode = true;
    if (noValidBlock()) {
        // The second code is tried only after the first went in; charLeft then puts the cursor
        // between the two.
        if (typeCode(code) && typeCode(code)) charLeft();
    } else {
        const TextPosition back{w->currentLine, w->cursorColumn};
        TextPosition at = block.blockBegin;
        gotoPosition(at);
        typeCode(code);
        // Read only now, because the first code may have moved the end: on a one-line block the
        // text behind the start shifts one cell right.
        at = block.blockEnd;
        gotoPosition(at);
        typeCode(code);
        block.blockHidden = true;
        clearBlockFlags();
        gotoPosition(back);
    }
    recomputeFontStates(lineBehindWindow(windows.currentWindow));
    w->insertMode = insert;
    pageBreaksOutdated();
    editor.screenDirty = true;
}

void showFontOfCursor() {
    Window* w = windows.currentWindow;
    if (!w->showFonts) {
        showMessage(Msg::SwitchOnFontDisplay);
        return;
    }
    if (!recomputeFontStates(w->currentLine)) return;
    const Line* line = w->currentLine;
    uint8_t state = fontStateOf(line);
    uint8_t closing = 0;  // a code that switched its font off counts at its own cell
    const int last = std::min<int>(w->cursorColumn, line->capacity);
    for (int c = 1; c <= last; ++c) {
        // A code at cell 3 and the same one at 8 leave the font on from 3 to 8: the bit noted at 8
        // is cleared on reaching 9.
        state = uint8_t(state & ~closing);
        closing = 0;
        const uint8_t cls = fontClassOf[line->text[c]];
        if (cls == OrdinaryClass) continue;
        const uint8_t bit = uint8_t(1u << cls);
        if (state & bit) closing = bit;
        else state |= bit;
    }
    std::string text;
    for (int cls = 1; cls <= 7; ++cls) {
        if (!(state & (1u << cls))) continue;
        std::string name = messageText(Msg::FirstFontClass + cls - 1);
        if (!text.empty()) {
            text += "+";
            name.erase(0, 1);  // one blank in front of the whole list
        }
        text += name;
    }
    if (text.empty()) text = messageText(Msg::ColourRoleText);
    if (editor.menuOpen) closeAllMenus();
    setMessageLineNow(text);
    placeCursor();
    waitForKey();
}

}  // namespace meridox

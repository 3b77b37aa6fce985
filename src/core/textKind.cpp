/*
 * Gives texts their storage kind, keeps it alike across windows, and maps characters to one-byte
 * cells. A text's own table is finite. When a character finds no cell and all are settled, cells
 * not found in use are released and the mapping is tried once more.
 */
#include "core/textKind.h"

#include "core/deletedLines.h"
#include "core/editState.h"
#include "core/lineStore.h"
#include "core/typing.h"
#include "core/windows.h"
#include "platform/cp437.h"
#include "platform/environment.h"
#include "screen/pastedText.h"

namespace meridox {

bool newTextsAreDos() {
    std::string value = getEnvironment("MERIDOX_NEWTEXT");
    // Folds ASCII capitals only, so DOS and Dos match too.
    for (char& c : value)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return value == "dos";
}

void giveNewTextKind(Window* window) {
    const bool dos = newTextsAreDos();
    window->lineEnds = dos ? LineEnds::Dos : LineEnds::Unix;
    window->encoding = dos ? TextEncoding::Cp437 : TextEncoding::Utf8;
    window->finalLineEnd = FinalLineEnd::UnlessEmpty;
    // With no table, cellsOf falls back to the fixed code page 437 one.
    window->cellTable = dos ? nullptr : makeCellTable();
}

void copyTextKind(Window* to, const Window* from) {
    to->lineEnds = from->lineEnds;
    to->encoding = from->encoding;
    to->finalLineEnd = from->finalLineEnd;
    // Both windows hold the same table, so a cell one of them adds is known to the other.
    to->cellTable = from->cellTable;
}

void spreadTextKind(const Window* from) {
    forEachWindow([from](Window* w) {
        if (w != from && w->textId == from->textId) copyTextKind(w, from);
    });
}

// A cell missed here could be released and given to another character, silently changing the lines
// that hold it.
std::bitset<HighCells> highCellsInUse(const Window* window) {
    std::bitset<HighCells> used;
    for (const Line* line = firstLineOf(window); line; line = line->next)
        noteUsedCells(used, line->text + 1, line->capacity);
    noteDeletedLineCells(used, cellsOf(window));
    if (editState.restoreBuffer)
        noteUsedCells(used, editState.restoreBuffer->text + 1, editState.restoreBuffer->capacity);
    return used;
}

int holdInText(Window* window, char32_t c) {
    if (c < FirstHighCell) return int(c);
    if (window->encoding != TextEncoding::Utf8 || !window->cellTable) {
        if (storesUtf8Bytes(window)) return -1;
        // A character on a control byte only where the file gives it back.
        const int cell = cp437CellOf(c);
        if (cell > 0 && cell < FirstHighCell && !textHoldsTypedControl(window, uint8_t(cell))) return -1;
        return cell;
    }
    CellTable& table = *window->cellTable;
    int cell = holdCharacter(table, c);
    if (cell < 0 && table.settled.all()) {
        releaseUnusedCells(table, highCellsInUse(window));
        cell = holdCharacter(table, c);
    }
    return cell;
}

CellTranslation translationInto(Window* window, const CellTable& from, const std::bitset<HighCells>& used) {
    const CellTable& target = cellsOf(window);
    CellTable* growing = window->encoding == TextEncoding::Utf8 ? window->cellTable.get() : nullptr;
    CellTranslation t = translateCells(from, growing, target, used);
    if (growing && t.missing.any() && growing->settled.all()) {
        releaseUnusedCells(*growing, highCellsInUse(window));
        // Starts over: cells the first pass handed out stand in no line yet, so the release may
        // have taken them back.
        t = translateCells(from, growing, target, used);
    }
    return t;
}

}  // namespace meridox

#include "edit/blockOperations.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "command/editorState.h"
#include "core/block.h"
#include "core/blockCommands.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/deletedLines.h"
#include "core/deletions.h"
#include "core/lineStore.h"
#include "core/textHooks.h"
#include "core/textKind.h"
#include "core/window.h"
#include "core/windows.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"

namespace meridox {

namespace {

// A cell of a line; cells beyond its buffer read as blanks.
uint8_t cellAt(const Line* line, int column) {
    return column >= 1 && column <= line->capacity ? line->text[column] : uint8_t(' ');
}

// Splits the line at column; the block ends behind the split go with their
// characters. nullptr (message shown) when no line can be made.
Line* splitAt(Line* line, int column) {
    Line* rest = splitLine(line, column);
    if (rest) moveBlockEndsForSplit(line, column, rest, 1);
    return rest;
}

// Undoes splitAt at once, without allocating: the cells go back to where
// they came from, with block ends and markers.
void unsplit(Line* line, int column) {
    Line* rest = line->next;
    const int count = std::min(lineLength(rest), line->capacity - column + 1);
    moveBlockEndsForJoin(rest, line, column - 1);
    moveMarkersForJoin(rest, line, column - 1);
    if (count > 0) std::memcpy(line->text + column, rest->text + 1, size_t(count));
    line->next = rest->next;
    if (rest->next) rest->next->prev = line;
    freeLine(rest);
}

// Joins the line's next line onto it behind column k (its cells from k + 1
// on are blanks). The caller has made sure the result fits.
void joinAfter(Line* line, int column) {
    Line* next = line->next;
    const int count = lineLength(next);
    moveBlockEndsForJoin(next, line, column);
    moveMarkersForJoin(next, line, column);
    if (count > 0) std::memcpy(line->text + column + 1, next->text + 1, size_t(count));
    line->flags |= next->flags & LineHasFontCodes;
    line->next = next->next;
    if (next->next) next->next->prev = line;
    freeLine(next);
}

// Where a line will be joined to its next one: behind column of line.
struct Seam {
    Line* line = nullptr;
    int column = 0;
    Line* next = nullptr;  // the line that will follow it then
};

// The seams in an order in which each join finds its lines: a seam whose
// line another seam will swallow goes first. Lines that will not fit or
// cannot grow: false, message shown, nothing changed.
template <size_t N>
bool prepareSeams(std::array<Seam, N>& seams) {
    // Order them.
    std::array<Seam, N> ordered;
    std::array<bool, N> done{};
    for (size_t placed = 0; placed < N; ++placed) {
        for (size_t i = 0; i < N; ++i) {
            if (done[i]) continue;
            bool waits = false;
            for (size_t j = 0; j < N; ++j)
                if (!done[j] && j != i && seams[j].line == seams[i].next) waits = true;
            if (waits) continue;
            ordered[placed] = seams[i];
            done[i] = true;
            break;
        }
    }
    seams = ordered;
    // The length of each line after its join, in that order.
    std::array<Line*, 2 * N> lines{};
    std::array<int, 2 * N> lengths{};
    size_t known = 0;
    auto lengthOf = [&](Line* line) -> int& {
        for (size_t i = 0; i < known; ++i)
            if (lines[i] == line) return lengths[i];
        lines[known] = line;
        lengths[known] = lineLength(line);
        return lengths[known++];
    };
    std::array<int, N> needed{};
    for (size_t i = 0; i < N; ++i) {
        const int following = lengthOf(seams[i].next);
        int& own = lengthOf(seams[i].line);
        if (following > 0) {
            if (seams[i].column + following > MaxLineCells) {
                showMessage(Msg::LineTooLong);
                return false;
            }
            own = seams[i].column + following;
        }
        needed[i] = own;
    }
    for (size_t i = 0; i < N; ++i)
        if (needed[i] > seams[i].line->capacity && !ensureCapacity(seams[i].line, needed[i], true)) return false;
    return true;
}

Window* holderOfBlock() { return findWindowShowing(block.blockBegin.line); }

void restartPaginationOfText(const Window* window) {
    const int textId = window->textId;
    forEachWindow([textId](Window* w) {
        if (w->textId == textId) pageBreaksOutdated(w);
    });
}

// The block is about to leave its place in the holder's text: the text is
// changed, its pagination starts again, and no window keeps its top in the
// block.
void unsettleBlock(Window* holder) {
    holder->modified = true;
    restartPaginationOfText(holder);
    moveWindowsOutOfBlock(holder);
}

// The end of copy and move: the cursor at the start of the new block.
void finishCopyOrMove(Window* window) {
    lineStore.heapReserve = NormalHeapReserve;
    window->modified = true;
    gotoPosition(block.blockBegin);
    syncAllWindows();
    recountLineNumbers();
    clearBlockFlags();
    block.blockHidden = false;
    editor.screenDirty = true;
    editor.redrawMayBeInterrupted = false;
}

bool copyWithinLine(Line* line, int column) {
    const int begin = block.blockBegin.column;
    const int count = block.blockEnd.column - begin;
    const int length = lineLength(line);
    const int needed = std::max(length, column - 1) + count;
    if (needed > MaxLineCells) {
        showMessage(Msg::LineTooLong);
        return false;
    }
    std::array<uint8_t, MaxLineCells> copied;
    for (int i = 0; i < count; ++i) copied[size_t(i)] = cellAt(line, begin + i);
    if (needed > line->capacity && !ensureCapacity(line, needed, true)) return false;
    if (column <= length) std::memmove(line->text + column + count, line->text + column, size_t(length - column + 1));
    std::memcpy(line->text + column, copied.data(), size_t(count));
    correctForInsertion(line, column, count);
    block.blockBegin = TextPosition{line, column};
    block.blockEnd = TextPosition{line, column + count};
    return true;
}

void freeChain(Line* first) {
    while (first) {
        Line* next = first->next;
        freeLine(first);
        first = next;
    }
}

bool copyLines(Line* line, int column) {
    Line* after = splitAt(line, column);
    if (!after) return false;
    // The copy is made as a chain of its own and then linked in.
    Line* first = nullptr;
    Line* last = nullptr;
    int lastCount = 0;
    for (Line* source = block.blockBegin.line; source; source = source->next) {
        const bool isFirst = source == block.blockBegin.line;
        const bool isEnd = source == block.blockEnd.line;
        const int from = isFirst ? block.blockBegin.column : 1;
        const int to = isEnd ? block.blockEnd.column - 1 : lineLength(source);
        const int count = std::max(to - from + 1, 0);
        Line* copy = createLine(count);
        if (!copy) break;  // the copy keeps the lines made so far
        for (int i = 0; i < count; ++i) copy->text[i + 1] = cellAt(source, from + i);
        if (last) {
            last->next = copy;
            copy->prev = last;
        } else {
            first = copy;
        }
        last = copy;
        lastCount = count;
        if (isEnd) break;
    }
    std::array<Seam, 2> seams = {Seam{last, lastCount, after}, Seam{line, column - 1, first}};
    if (!first || !prepareSeams(seams)) {
        freeChain(first);
        unsplit(line, column);
        return false;
    }
    line->next = first;
    first->prev = line;
    last->next = after;
    after->prev = last;
    block.blockBegin = TextPosition{first, 1};
    block.blockEnd = TextPosition{last, lastCount + 1};
    for (const Seam& seam : seams) joinAfter(seam.line, seam.column);
    return true;
}

bool moveWithinLine(Line* line, int column) {
    const int begin = block.blockBegin.column;
    const int end = block.blockEnd.column;
    const int count = end - begin;
    const int needed = std::max(column, end) - 1;
    if (needed > line->capacity && !ensureCapacity(line, needed, true)) return false;
    uint8_t* cells = line->text;
    const bool hasMarkers = (line->flags & LineHasMarker) != 0;
    if (column < begin) {
        std::rotate(cells + column, cells + begin, cells + end);
        if (hasMarkers)
            for (auto& m : block.markers) {
                if (m.line != line) continue;
                if (m.column >= column && m.column < begin) m.column += count;
                else if (m.column >= begin && m.column < end) m.column -= begin - column;
            }
        block.blockBegin.column = column;
        block.blockEnd.column = column + count;
    } else {
        std::rotate(cells + begin, cells + end, cells + column);
        if (hasMarkers)
            for (auto& m : block.markers) {
                if (m.line != line) continue;
                if (m.column >= begin && m.column < end) m.column += column - end;
                else if (m.column >= end && m.column < column) m.column -= count;
            }
        block.blockBegin.column = column - count;
        block.blockEnd.column = column;
    }
    return true;
}

bool moveLines(Line* line, int column) {
    Window* holder = holderOfBlock();
    if (!holder) return false;
    unsettleBlock(holder);

    Line* const beginLine = block.blockBegin.line;
    const int begin = block.blockBegin.column;
    Line* const endLine = block.blockEnd.line;
    const int end = block.blockEnd.column;
    const bool oneLine = beginLine == endLine;

    // The block's characters become whole lines, and the target line is
    // cut at the cursor; a failed split undoes the ones before it.
    Line* const afterBlock = splitAt(endLine, end);
    if (!afterBlock) return false;
    Line* const firstMoved = splitAt(beginLine, begin);
    if (!firstMoved) {
        unsplit(endLine, end);
        return false;
    }
    Line* const lastMoved = oneLine ? firstMoved : endLine;
    const int lastColumn = oneLine ? end - begin : end - 1;
    Line* target = line;
    int targetColumn = column;
    if (line == endLine) {
        target = afterBlock;
        targetColumn = column - end + 1;
    }
    Line* const afterTarget = splitAt(target, targetColumn);
    auto undoSplits = [&] {
        unsplit(beginLine, begin);
        unsplit(endLine, end);
    };
    if (!afterTarget) {
        undoSplits();
        return false;
    }

    Line* const beforeBlock = firstMoved->prev;
    const int sourceColumn = beforeBlock == afterTarget ? begin - column : begin - 1;
    std::array<Seam, 3> seams = {Seam{beforeBlock, sourceColumn, afterBlock},
                                 Seam{target, targetColumn - 1, firstMoved}, Seam{lastMoved, lastColumn, afterTarget}};
    if (!prepareSeams(seams)) {
        unsplit(target, targetColumn);
        undoSplits();
        return false;
    }

    // Out of its place ...
    beforeBlock->next = lastMoved->next;
    lastMoved->next->prev = beforeBlock;
    // ... and in at the cursor.
    firstMoved->prev = target;
    lastMoved->next = target->next;
    target->next->prev = lastMoved;
    target->next = firstMoved;
    for (const Seam& seam : seams) joinAfter(seam.line, seam.column);
    return true;
}

}  // namespace

namespace {

// The cells of the block, a line at a time: its part of each line.
template <typename F>
void forEachBlockPiece(F&& f) {
    for (Line* line = block.blockBegin.line; line; line = line->next) {
        const bool endLine = line == block.blockEnd.line;
        const int first = line == block.blockBegin.line ? block.blockBegin.column : 1;
        const int last = std::min<int>(endLine ? block.blockEnd.column - 1 : lineLength(line), line->capacity);
        if (last >= first) f(line->text + first, last - first + 1);
        if (endLine) break;
    }
}

// A block that goes into another text takes that text's cells; false
// (message shown) when the text cannot hold one of its characters.
bool translationForCarry(Window* window, CellTranslation& translation) {
    const Window* holder = holderOfBlock();
    if (!holder || &cellsOf(holder) == &cellsOf(window)) return true;
    std::bitset<HighCells> used;
    forEachBlockPiece([&](const uint8_t* cells, int count) { noteUsedCells(used, cells, count); });
    translation = translationInto(window, cellsOf(holder), used);
    if (translation.missing.none()) return true;
    showMessage(Msg::CharacterNotStorable);
    return false;
}

// Copy and move: the block goes to the cursor, which may not stand inside
// it (with its ends counted as inside or not).
void carryBlockToCursor(bool endsInside, int reserveBytes, bool (*withinLine)(Line*, int),
                        bool (*acrossLines)(Line*, int)) {
    if (noValidBlock()) return;
    Window* window = windows.currentWindow;
    Line* line = window->currentLine;
    const int column = window->cursorColumn;
    if (positionInBlock(line, column, endsInside)) return;
    CellTranslation translation;
    if (!translationForCarry(window, translation)) return;
    ScopedValue<int> reserve(lineStore.heapReserve, reserveBytes);
    pageBreaksOutdated();
    const bool done = block.blockBegin.line == line && block.blockEnd.line == line ? withinLine(line, column)
                                                                                   : acrossLines(line, column);
    if (!done) return;
    forEachBlockPiece([&](uint8_t* cells, int count) { applyTranslation(translation, cells, count); });
    finishCopyOrMove(window);
}

}  // namespace

void copyBlock() { carryBlockToCursor(false, CopyReserve, copyWithinLine, copyLines); }

void moveBlock() { carryBlockToCursor(true, MoveReserve, moveWithinLine, moveLines); }

void deleteBlock() {
    if (noValidBlock()) return;
    Window* window = windows.currentWindow;
    Window* holder = holderOfBlock();
    if (!holder) return;
    if (windows.zoomed && holder->textId != window->textId) return;
    unsettleBlock(holder);

    Line* const beginLine = block.blockBegin.line;
    const int begin = block.blockBegin.column;
    Line* const endLine = block.blockEnd.line;
    const int end = block.blockEnd.column;
    if (beginLine == endLine) {
        const int count = end - begin;
        const int capacity = beginLine->capacity;
        if (begin <= capacity) {
            const int tail = std::max(capacity - end + 1, 0);
            if (tail > 0) std::memmove(beginLine->text + begin, beginLine->text + end, size_t(tail));
            std::fill(beginLine->text + begin + tail, beginLine->text + capacity + 1, uint8_t(' '));
        }
        if (beginLine->flags & LineHasMarker) {
            for (auto& m : block.markers) {
                if (m.line != beginLine) continue;
                if (m.column >= begin && m.column < end) m.clear();
                else if (m.column >= end) m.column -= count;
            }
            refreshMarkerFlag(beginLine);
        }
        if (window->currentLine == beginLine) window->cursorColumn = begin;
    } else {
        const TextPosition cursor{window->currentLine, window->cursorColumn};
        {
            ScopedValue<int> reserve(lineStore.heapReserve, DeleteReserve);
            Line* const afterBlock = splitAt(endLine, end);
            if (!afterBlock) return;
            Line* const firstGone = splitAt(beginLine, begin);
            if (!firstGone) {
                unsplit(endLine, end);
                return;
            }
            std::array<Seam, 1> seam = {Seam{beginLine, begin - 1, afterBlock}};
            if (!prepareSeams(seam)) {
                unsplit(beginLine, begin);
                unsplit(endLine, end);
                return;
            }
            block.blockBegin = TextPosition{beginLine, begin};
            block.blockEnd.clear();
            // First to last onto the deleted-line stack, so undelete brings
            // back the last piece first.
            const CellTableRef table = cellTableRef(holder);
            for (Line* gone = firstGone;;) {
                Line* const next = gone->next;
                const bool lastOne = gone == endLine;
                forgetLine(gone);
                beginLine->next = next;
                next->prev = beginLine;
                gone->next = nullptr;
                gone->prev = nullptr;
                discardLine(gone, table);
                if (lastOne) break;
                gone = next;
            }
            joinAfter(beginLine, begin - 1);
        }
        syncAllWindows();
        gotoPosition(cursor);
        recountLineNumbers();
        editor.redrawMayBeInterrupted = false;
    }
    block.blockEnd.clear();
    block.blockHidden = true;
    clearBlockFlags();
    editor.screenDirty = true;
}

}  // namespace meridox

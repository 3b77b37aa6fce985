/*
 * Keeps the block ends and markers in the shared block record attached to their text while cells
 * and lines are edited. Columns count from 1, and blockEnd lies one past the last block cell, so
 * begin >= end on one line means an empty block. Marker loops run only for lines flagged
 * LineHasMarker, so code that carries markers to another line has to carry the flag too. When a
 * block vanishes, both ends are cleared and LineInBlock is taken off the lines.
 */
#include "core/corrections.h"

#include <algorithm>

#include "core/block.h"
#include "core/line.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "command/editorState.h"

namespace meridox {

namespace {

bool hasMarkers(const Line* line) { return (line->flags & LineHasMarker) != 0; }

void unsetBlock() {
    block.blockBegin.clear();
    block.blockEnd.clear();
    clearBlockFlags();
}

}  // namespace

// Recomputed from the whole marker list, so it can set the flag as well as drop it; a split needs
// this because some markers may stay behind.
void refreshMarkerFlag(Line* line) {
    const bool any = std::any_of(block.markers.begin(), block.markers.end(),
                                 [line](const TextPosition& m) { return m.line == line; });
    setLineFlag(line, any, LineHasMarker);
}

void clearMarkersOn(Line* line) {
    if (!hasMarkers(line)) return;
    for (auto& m : block.markers)
        if (m.line == line) m.clear();
    setLineFlag(line, false, LineHasMarker);
}

// With 3 cells inserted at column 5, a block end at 5 stays while a marker at 5 moves to 8. Text
// typed at the block's begin therefore joins the block, and text typed at its end stays outside.
void correctForInsertion(Line* line, int column, int count) {
    for (TextPosition* end : {&block.blockBegin, &block.blockEnd})
        if (end->line == line && end->column > column) end->column += count;
    if (hasMarkers(line))
        for (auto& m : block.markers)
            if (m.line == line && m.column >= column) m.column += count;
}

// Deleting 4 cells at column 5 takes a position at 12 to 8, and one at 7 to 5 instead of 3.
void correctForDeletion(Line* line, int column, int count) {
    // Positions inside the deleted cells collapse onto the deletion point.
    for (TextPosition* end : {&block.blockBegin, &block.blockEnd})
        if (end->line == line && end->column > column) end->column = std::max(end->column - count, column);
    if (hasMarkers(line))
        for (auto& m : block.markers)
            if (m.line == line && m.column > column) m.column = std::max({m.column - count, column, 1});
    // Both ends may have collapsed onto the same column.
    clearEmptyBlock();
}

void shiftPositionsBehind(Line* line, int column, int delta) {
    // Column 0 would allow position 0, so with delta -3 a position at 2 stops at 1.
    const int lowest = std::max(column, 1);
    auto shift = [column, delta, lowest](TextPosition& p) {
        if (p.column > column) p.column = std::max(p.column + delta, lowest);
    };
    for (TextPosition* end : {&block.blockBegin, &block.blockEnd})
        if (end->line == line) shift(*end);
    if (hasMarkers(line))
        for (TextPosition& m : block.markers)
            if (m.line == line) shift(m);
    clearEmptyBlock();
}

// Splitting at column 10 with indent 5 takes a marker at 12 to column 7 of newLine.
void moveMarkersForSplit(Line* line, int column, Line* newLine, int indent) {
    if (!hasMarkers(line)) return;
    bool moved = false;
    for (auto& m : block.markers) {
        if (m.line == line && m.column >= column) {
            m.line = newLine;
            m.column = m.column - column + indent;
            moved = true;
        }
    }
    refreshMarkerFlag(line);
    if (moved) setLineFlag(newLine, true, LineHasMarker);
}

void moveBlockEndsForSplit(Line* line, int column, Line* newLine, int indent) {
    bool beginMoved = false;
    if (block.blockBegin.line == line && block.blockBegin.column >= column) {
        block.blockBegin.line = newLine;
        block.blockBegin.column = block.blockBegin.column - column + indent;
        beginMoved = true;
    }
    // An end exactly at the split column covers only cells that stay, so it is not moved.
    if (block.blockEnd.line == line && block.blockEnd.column > column) {
        block.blockEnd.line = newLine;
        block.blockEnd.column = block.blockEnd.column - column + indent;
    }
    // The old line's flag is read here before the next step may clear it; once the begin has
    // moved, no block cell is left on the old line.
    if ((line->flags & LineInBlock) && !block.blockHidden) setLineFlag(newLine, true, LineInBlock);
    if (beginMoved) setLineFlag(line, false, LineInBlock);
}

void moveMarkersForJoin(Line* from, Line* to, int offset) {
    if (!hasMarkers(from)) return;
    for (auto& m : block.markers) {
        if (m.line == from) {
            m.line = to;
            m.column += offset;
        }
    }
    setLineFlag(to, true, LineHasMarker);
    setLineFlag(from, false, LineHasMarker);
}

// A block that began on from did not cover to before the join, so only a moved begin has to flag
// to.
void moveBlockEndsForJoin(Line* from, Line* to, int offset) {
    if (block.blockBegin.line == from) {
        block.blockBegin.line = to;
        block.blockBegin.column += offset;
        if (!block.blockHidden) setLineFlag(to, true, LineInBlock);
    }
    if (block.blockEnd.line == from) {
        block.blockEnd.line = to;
        block.blockEnd.column += offset;
    }
}

// Reads line->next and line->prev, so it must run while these links still name the neighbours.
void correctForLineRemoval(Line* line) {
    if (block.blockBegin.line == line && block.blockEnd.line == line) {
        unsetBlock();
        return;
    }
    if (block.blockBegin.line == line) {
        if (line->next) {
            block.blockBegin.line = line->next;
            block.blockBegin.column = 1;
        } else {
            // The begin was on the last line, so no text is left for the block to cover.
            unsetBlock();
            return;
        }
    }
    if (block.blockEnd.line == line) {
        if (line->next) {
            block.blockEnd.line = line->next;
            // Being exclusive, an end at column 1 takes in nothing of the next line.
            block.blockEnd.column = 1;
        } else if (line->prev) {
            block.blockEnd.line = line->prev;
            block.blockEnd.column = lineLength(line->prev) + 1;
        } else {
            block.blockEnd.clear();
        }
    }
}

// A begin in the blanked part moves to the next line, unless the block ended here too; an end
// there is cut back, for example from 25 to 10 when blanking starts at 10.
void correctForBlanking(Line* line, int column) {
    if (block.blockBegin.line == line && block.blockBegin.column > column) {
        setLineFlag(line, false, LineInBlock);
        if (block.blockEnd.line == line || line->next == nullptr) {
            unsetBlock();
        } else {
            block.blockBegin.line = line->next;
            block.blockBegin.column = 1;
        }
    }
    if (block.blockEnd.line == line && block.blockEnd.column > column) block.blockEnd.column = column;
    if (hasMarkers(line))
        for (auto& m : block.markers)
            if (m.line == line && m.column > column) m.column = column;
}

void clearEmptyBlock() {
    // Two unset ends also compare equal, so the null test avoids a needless walk through the
    // texts.
    if (block.blockBegin.line && block.blockBegin.line == block.blockEnd.line &&
        block.blockBegin.column >= block.blockEnd.column)
        unsetBlock();
}

void clearBlockFlags() {
    Window* first = windows.firstWindow;
    if (!first) return;
    // Each text once, however many windows show it.
    int seen[WindowRecords];
    int seenCount = 0;
    Window* w = first;
    do {
        if (w->topLine && std::find(seen, seen + seenCount, w->textId) == seen + seenCount) {
            seen[seenCount++] = w->textId;
            // The top line may lie in the middle of the text, so the walk goes both ways from it.
            for (Line* l = w->topLine; l; l = l->next) setLineFlag(l, false, LineInBlock);
            for (Line* l = w->topLine->prev; l; l = l->prev) setLineFlag(l, false, LineInBlock);
        }
        w = w->next;
    } while (w && w != first && seenCount < WindowRecords);
}

}  // namespace meridox

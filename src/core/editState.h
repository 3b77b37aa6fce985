// The state typing and deleting share: the deleted-line stack and the
// restore-line copy.
#pragma once

#include <cstdint>
#include <deque>

#include "core/cellTable.h"
#include "core/line.h"

namespace meridox {

struct EditState {
    // The deleted-line stack (deletedLines.cpp), newest first, linked
    // through the lines' own next/prev fields.
    Line* deletedNewest = nullptr;           // set by discardLine and undeleteLine
    Line* deletedOldest = nullptr;           // the next to be dropped when the stack is full
    int deletedCount = 0;                    // lines on the stack
    std::deque<CellTableRef> deletedTables;  // the table of each kept line's text, newest first (discardLine)
    int undeleteLimit = 20;                  // most lines kept; 0 keeps none (settings, its dialog)
    // The restore-line copy (restoreLine.cpp), taken by saveLineForRestore.
    Line* restoreBuffer = nullptr;          // capacity 999, created at start-up; holds the copy
    Line* restoreLine = nullptr;            // the line the copy was taken of; cleared when it is freed
    int restoreLength = 0;                  // the copy's length in cells
    uint16_t restoreFlags = 0;              // the line's flags when copied
    int restoreColumn = 1;                  // the cursor column when copied
    Line* restoreBlockBeginLine = nullptr;  // the block begin as it was, when on that line
    int restoreBlockBeginColumn = 0;        // its column
    Line* restoreBlockEndLine = nullptr;    // the block end as it was, when on that line
    int restoreBlockEndColumn = 0;          // its column
};
extern EditState editState;

void resetEditState();       // frees the stack and the restore buffer
void initialiseEditState();  // start-up: restore buffer, undelete limit

}  // namespace meridox

/*
 * Works on the deleted-line stack through its limit and count; with a limit of 0, undeleteAll and
 * discardDeletedLines do nothing.
 */
#include "edit/deletedLineCommands.h"

#include "core/deletedLines.h"
#include "core/deletions.h"
#include "core/editState.h"

namespace meridox {

void deleteLineNoUndo() {
    const int limit = editState.undeleteLimit;
    // The limit is 0 for this one call and must be put back afterwards.
    editState.undeleteLimit = 0;
    deleteLine();
    editState.undeleteLimit = limit;
}

void undeleteAll() {
    while (editState.undeleteLimit > 0 && editState.deletedCount > 0) {
        const int before = editState.deletedCount;
        undeleteLine();
        if (editState.deletedCount == before) break;  // it could not come back (memory)
    }
}

void discardDeletedLines() {
    if (editState.undeleteLimit == 0 || editState.deletedCount == 0) return;
    freeDeletedLines();
}

}  // namespace meridox

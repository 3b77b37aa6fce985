/*
 * Sets up and clears the shared undelete and restore-line state, registering its saved line
 * pointers so that freeing a line nulls them.
 */
#include "core/editState.h"

#include "config/settings.h"
#include "core/deletedLines.h"
#include "core/lineStore.h"

namespace meridox {

EditState editState;

void resetEditState() {
    freeDeletedLines();
    unregisterLineReference(&editState.restoreLine);
    unregisterLineReference(&editState.restoreBlockBeginLine);
    unregisterLineReference(&editState.restoreBlockEndLine);
    // Held here because the assignment below wipes the only pointer to it.
    Line* buffer = editState.restoreBuffer;
    editState = EditState{};
    freeLine(buffer);
}

void initialiseEditState() {
    // Stays null when createLine fails; a later call tries again.
    if (!editState.restoreBuffer) editState.restoreBuffer = createLine(MaxLineCells);
    editState.restoreLine = nullptr;
    editState.restoreLength = 0;
    editState.restoreColumn = 1;
    editState.undeleteLimit = settings.undoBufferSize;
    // Repeated calls add no duplicates.
    registerLineReference(&editState.restoreLine);
    registerLineReference(&editState.restoreBlockBeginLine);
    registerLineReference(&editState.restoreBlockEndLine);
}

}  // namespace meridox

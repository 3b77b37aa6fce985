#include "edit/deletedLineCommands.h"

#include "core/typing.h"

namespace meridox {

void deleteLineNoUndo() {
    const int limit = edit.undeleteLimit;
    edit.undeleteLimit = 0;
    deleteLine();
    edit.undeleteLimit = limit;
}

void undeleteAll() {
    while (edit.undeleteLimit > 0 && edit.deletedCount > 0) {
        const int before = edit.deletedCount;
        undeleteLine();
        if (edit.deletedCount == before) break;  // it could not come back (memory)
    }
}

void discardDeletedLines() {
    if (edit.undeleteLimit == 0 || edit.deletedCount == 0) return;
    freeDeletedLines();
}

}  // namespace meridox

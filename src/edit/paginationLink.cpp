#include "edit/paginationLink.h"

#include "command/editorState.h"
#include "core/window.h"
#include "print/pagination.h"
#include "screen/keyboard.h"
#include "screen/scopedValue.h"

namespace meridox {

bool completePagination(Window* window, bool interruptible) {
    if (!window->showPageBreaks) return false;
    // Without interruption keyWaiting() answers false, so a step runs to
    // the end of the text.
    ScopedValue<bool> uninterrupted(editor.redrawMayBeInterrupted,
                                    interruptible ? editor.redrawMayBeInterrupted : false);
    while (!window->paginationDone) {
        if (interruptible && keyWaiting()) return false;
        const Line* before = window->paginationResume;
        paginateWindow(window);
        // A step that neither finished nor moved on would repeat forever.
        if (!window->paginationDone && window->paginationResume == before && !keyWaiting()) return false;
    }
    return true;
}

}  // namespace meridox

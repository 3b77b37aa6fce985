#include "edit/paginationLink.h"

#include "command/editorState.h"
#include "core/window.h"
#include "screen/keyboard.h"
#include "screen/scopedValue.h"

namespace meridox {

// One step of screen pagination, defined by the printing subsystem. Until a
// build holds it, the reference stays empty and pages are not available.
[[gnu::weak]] void paginateWindow(Window* window);

bool paginationAvailable() { return &paginateWindow != nullptr; }

bool completePagination(Window* window, bool interruptible) {
    if (!paginationAvailable() || !window->showPageBreaks) return false;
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

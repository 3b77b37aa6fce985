#include "print/pagination.h"

#include "core/window.h"
#include "core/windows.h"

namespace meridox {

void restartPaginationOf(Window* window) {
    window->paginationDone = false;
    window->paginationResume = nullptr;
    window->resumeLineInPage = 0;
}

void restartPagination() {
    Window* current = windows.currentWindow;
    if (!current) return;
    forEachWindow([current](Window* w) {
        if (w->textId == current->textId) restartPaginationOf(w);
    });
}

}  // namespace meridox

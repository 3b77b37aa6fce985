/*
 * Passes print and pagination calls on to the hooks; a null hook means no running job, or a call
 * that does nothing.
 */
#include "screen/printHooks.h"

namespace meridox {

PrintHooks printHooks;

bool printJobRunning() { return printHooks.active && printHooks.active(); }

void printJobSlice() {
    if (printHooks.slice && printHooks.sliceSize) printHooks.slice(printHooks.sliceSize());
}

void stopPrintJob() {
    if (printHooks.stop) printHooks.stop();
}

void paginateStep(Window* window) {
    if (printHooks.paginate) printHooks.paginate(window);
}

}  // namespace meridox

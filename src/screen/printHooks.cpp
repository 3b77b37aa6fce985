#include "screen/printHooks.h"

namespace meridox {

PrintHooks printHooks;

bool printJobRunning() { return printHooks.active && printHooks.active(); }

void printJobSlice() {
    if (printHooks.slice && printHooks.sliceSize) printHooks.slice(printHooks.sliceSize());
}

}  // namespace meridox

// The print engine as the layers below it see it. The engine lies above
// them, so start-up sets these hooks; until then no job runs.
#pragma once

namespace meridox {

struct PrintHooks {
    bool (*active)() = nullptr;             // a print job is running
    void (*slice)(int maxChars) = nullptr;  // prints up to maxChars characters of it
    int (*sliceSize)() = nullptr;           // a slice in waits and idle passes
};
extern PrintHooks printHooks;

bool printJobRunning();
// One slice of the running job, as large as the engine's slices are.
void printJobSlice();

}  // namespace meridox

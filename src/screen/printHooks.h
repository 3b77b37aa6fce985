// The print engine and pagination as the layers below them see them. They
// lie above, so start-up sets these hooks; until then no job runs and no
// page breaks are computed.
#pragma once

namespace meridox {

struct Window;

struct PrintHooks {
    bool (*active)() = nullptr;             // a print job is running
    bool (*slice)(int maxChars) = nullptr;  // prints up to maxChars characters of it
    int (*sliceSize)() = nullptr;           // a slice in waits and idle passes
    void (*stop)() = nullptr;               // ends the job
    void (*paginate)(Window*) = nullptr;    // one step of the window's page breaks
};
extern PrintHooks printHooks;

bool printJobRunning();
// One slice of the running job, as large as the engine's slices are.
void printJobSlice();
void stopPrintJob();
void paginateStep(Window* window);

}  // namespace meridox

// The line store: creating, growing, splitting and joining lines under the
// heap budget, and the position corrections those primitives owe to block
// ends and markers.
#pragma once

#include <cstdint>

#include "core/line.h"
#include "core/textPosition.h"

namespace meridox {

struct Window;

constexpr int NormalHeapReserve = 8000;

struct LineStoreState {
    int heapReserve = NormalHeapReserve;  // bytes every line allocation leaves free
    bool exactAllocation = false;         // true while a file is read
};
extern LineStoreState lineStore;

// Back to the start-up values (the lines themselves belong to the texts).
void resetLineStore();

int allocationSize(int cells);
bool enoughMemory(uint64_t size, uint64_t reserve);

// Shows message 41 or 35 itself and returns nullptr / false on failure.
Line* createLine(int cells);
// A line holding count cells copied from cells, as createLine(count) makes it.
Line* createLineFrom(const uint8_t* cells, int count);
// Links a line made as by createLineFrom behind line: the quick way for the
// lines of a file being read.
Line* appendLineFrom(Line* line, const uint8_t* cells, int count);
void freeLine(Line* line);
// What a line counts against the heap budget: its record and its buffer.
uint64_t lineHeldBytes(const Line* line);
// Frees line and every line after it, as freeLine each would, in one pass.
void freeLines(Line* first);
bool ensureCapacity(Line* line, int cells, bool keepText);

int indentOf(const Line* line);

void insertLineAfter(Line* line, Line* newLine);
bool openGap(Line* line, int column, int count);
Line* splitLine(Line* line, int column);
void joinNextLine(Line* line, int column);

void setLineFlag(Line* line, bool on, uint16_t mask);
void setPageNumber(Line* line, int page);

inline Line* nextLine(Line* line) { return line->next; }
// True when next's cells lie right behind line's in memory, at most next's
// own cell 0 between them, so that a scan may read both as one run (the
// lines of a loaded file do).
inline bool cellsFollow(const Line* line, const Line* next) {
    const uint8_t* const end = line->text + line->capacity + 1;
    const uint8_t* const first = next->text + 1;
    return first == end || first == end + 1;
}
inline Line* prevLine(Line* line) { return line->prev; }
Line* firstLineOf(const Window* window);

// Saved line pointers (other than block ends and markers) that must never
// outlive their line: freeLine clears every registered one that points at
// the freed line. Registered pointers must stay at a fixed address.
void registerLineReference(Line** reference);
void registerPositionReference(TextPosition* reference);
void unregisterLineReference(const void* reference);

// Compact placement of the lines of a loaded file: while a load runs,
// exact-size buffers are carved from large shared blocks instead of one
// heap block each. A line that must grow moves to a block of its own.
struct LineArenaStats {
    uint64_t blocks = 0;      // shared blocks alive
    uint64_t bytesInUse = 0;  // bytes of live buffers placed in them
};
LineArenaStats lineArenaStats();

}  // namespace meridox

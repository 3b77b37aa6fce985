// The heap as a budget: everything the editor allocates for texts, windows
// and lists is counted against a limit (MERIDOX_HEAP, bytes or with K, M,
// G; by default the smaller of a quarter of physical memory and 2 GiB).
#pragma once

#include <cstddef>
#include <cstdint>

void heapSetLimit(uint64_t bytes);
uint64_t heapLimit();
uint64_t heapUsed();
uint64_t heapFreeBytes();
// Counts bytes as allocated; false (nothing counted) when they exceed the
// budget.
bool heapCharge(uint64_t bytes);
void heapRelease(uint64_t bytes);
// Reads MERIDOX_HEAP (or the default) into the limit; usage starts at 0.
void heapReset();
// Parses "123", "64K", "8M", "2G"; false for anything else.
bool parseHeapSize(const char* text, uint64_t& bytes);

// A block of memory aligned to its size (a power of two), its pages
// provided at once; for stores that fill a block front to back. Not
// counted against the budget: the caller counts what it places there.
void* heapAllocateBlock(size_t size);
void heapFreeBlock(void* block, size_t size);

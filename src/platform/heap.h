// The heap as a budget: everything the editor allocates for texts, windows
// and lists is counted against a limit (MERIDOX_HEAP, bytes or with K, M,
// G; by default the smaller of a quarter of physical memory and 2 GiB).
#pragma once

#include <cstddef>
#include <cstdint>

namespace meridox {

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

// The far heap: one reserved address range that holds every line record
// and line buffer, so that a far pointer into it fits 32 bits as an offset
// from farHeapBase (offset 0 is nil; the range starts at offset
// FarBaseGap, so that offsets keep the alignment of addresses up to it). It is handed out in chunks aligned to
// their size, for stores that fill a chunk front to back. Chunks are not
// counted against the budget: the caller counts what it places there.
constexpr size_t FarChunkSize = size_t(2) << 20;
// An address kept as a number: it lies just before the range.
extern uintptr_t farHeapBase;  // 0 until the first chunk is asked for
constexpr size_t FarBaseGap = 16;
// A chunk whose pages come from the host as they are first touched, in
// small pages, so that a store that uses little of it costs little; nullptr
// when the range is used up or the host refuses.
void* farAllocateChunk();
// The pages of [at, at + bytes) in one call instead of a fault each, for a
// store about to fill them; a host without the call faults them in as used.
void farProvide(void* at, size_t bytes);
// Its pages go back to the host; the chunk is handed out again later.
void farFreeChunk(void* chunk);
// True when p lies in the range (for checks of far pointers).
bool inFarHeap(const void* p);
uint64_t farChunksInUse();

// Under AddressSanitizer the stores in the far heap mark what is not handed
// out, and keep a red zone behind each buffer, so that a stray access is
// caught as it would be in a heap block; elsewhere these cost nothing.
#if defined(__SANITIZE_ADDRESS__)
#define MERIDOX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MERIDOX_ASAN 1
#endif
#endif
#ifdef MERIDOX_ASAN
constexpr size_t FarRedZone = 16;
void farPoison(const void* p, size_t size);
void farUnpoison(const void* p, size_t size);
#else
constexpr size_t FarRedZone = 0;
inline void farPoison(const void*, size_t) {}
inline void farUnpoison(const void*, size_t) {}
#endif

}  // namespace meridox

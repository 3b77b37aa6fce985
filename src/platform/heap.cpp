#include "platform/heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <vector>

#ifdef MERIDOX_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace meridox {

namespace {

struct HeapState {
    uint64_t limit = 0;  // the budget: MERIDOX_HEAP, else a quarter of the memory
    uint64_t used = 0;   // bytes charged against it
};
uint64_t defaultHeapLimit() {
    constexpr uint64_t cap = uint64_t(2) << 30;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return cap;
    const uint64_t quarter = uint64_t(pages) / 4 * uint64_t(pageSize);
    return quarter < cap ? quarter : cap;
}

HeapState startHeapState() {
    HeapState state;
    uint64_t bytes = 0;
    const char* text = std::getenv("MERIDOX_HEAP");
    state.limit = text && parseHeapSize(text, bytes) ? bytes : defaultHeapLimit();
    return state;
}

HeapState heapState = startHeapState();

}  // namespace

void heapSetLimit(uint64_t bytes) { heapState.limit = bytes; }
uint64_t heapLimit() { return heapState.limit; }
uint64_t heapUsed() { return heapState.used; }
uint64_t heapFreeBytes() { return heapState.used >= heapState.limit ? 0 : heapState.limit - heapState.used; }

bool heapCharge(uint64_t bytes) {
    if (bytes > heapFreeBytes()) return false;
    heapState.used += bytes;
    return true;
}

void heapRelease(uint64_t bytes) { heapState.used = bytes > heapState.used ? 0 : heapState.used - bytes; }

void heapReset() { heapState = startHeapState(); }

// Digits with an optional K, M or G (either case); nothing else, no zero,
// nothing that overflows.
bool parseHeapSize(const char* text, uint64_t& bytes) {
    if (!text || !*text) return false;
    uint64_t value = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const uint64_t digit = uint64_t(*p - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    if (p == text) return false;
    int shift = 0;
    switch (*p) {
    case '\0': break;
    case 'k':
    case 'K':
        shift = 10;
        ++p;
        break;
    case 'm':
    case 'M':
        shift = 20;
        ++p;
        break;
    case 'g':
    case 'G':
        shift = 30;
        ++p;
        break;
    default: return false;
    }
    if (*p != '\0' || value == 0) return false;
    if (shift && value > (UINT64_MAX >> shift)) return false;
    bytes = value << shift;
    return true;
}

// --- the far heap ----------------------------------------------------------------
//
// The range is reserved once and costs nothing until its pages are used.
// Its start is 2 MB aligned. Huge pages are not asked for: a huge page is
// zeroed whole at its first touch, which costs a small text 2 MB a chunk,
// and on a host that must itself provide fresh memory a large text's first
// screen took three times as long as with small pages provided in runs
// ahead of the copying (farProvide).

uintptr_t farHeapBase = 0;

namespace {

// Offsets from farHeapBase must fit 32 bits with 0 left for nil.
constexpr size_t LargestRange = (uint64_t(1) << 32) - FarChunkSize;
constexpr size_t SmallestRange = size_t(16) << 20;

struct FarHeap {
    uint8_t* start = nullptr;          // the reserved range; null until the first chunk
    size_t size = 0;                   // its size in bytes
    size_t nextChunk = 0;              // chunks below it have been handed out once
    std::vector<uint32_t> freeChunks;  // chunk numbers handed back
    bool refused = false;              // the host would not reserve any range
};
FarHeap farHeap;

bool reserveFarHeap() {
    if (farHeap.start) return true;
    if (farHeap.refused) return false;
    for (size_t size = LargestRange; size >= SmallestRange; size /= 2) {
        const size_t span = size + FarChunkSize;
        // Reserved without access, so that nothing is committed before a
        // chunk is handed out: a host that counts every writable page
        // (strict overcommit) counts only the chunks in use.
        void* mapped = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapped == MAP_FAILED) continue;
        const auto first = reinterpret_cast<uintptr_t>(mapped);
        const uintptr_t aligned = (first + FarChunkSize - 1) & ~(uintptr_t(FarChunkSize) - 1);
        if (aligned > first) munmap(mapped, aligned - first);
        const uintptr_t end = first + span;
        if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
        try {
            // Handing a chunk back then never asks for memory.
            farHeap.freeChunks.reserve(size / FarChunkSize);
        } catch (const std::bad_alloc&) {
            munmap(reinterpret_cast<void*>(aligned), size);
            break;
        }
        farHeap.start = reinterpret_cast<uint8_t*>(aligned);
        farHeap.size = size;
        farHeapBase = reinterpret_cast<uintptr_t>(farHeap.start) - FarBaseGap;
        return true;
    }
    farHeap.refused = true;
    return false;
}

}  // namespace

void* farAllocateChunk() {
    if (!reserveFarHeap()) return nullptr;
    size_t number = 0;
    if (!farHeap.freeChunks.empty()) {
        number = farHeap.freeChunks.back();
        farHeap.freeChunks.pop_back();
    } else {
        if ((farHeap.nextChunk + 1) * FarChunkSize > farHeap.size) return nullptr;
        uint8_t* fresh = farHeap.start + farHeap.nextChunk * FarChunkSize;
        if (mprotect(fresh, FarChunkSize, PROT_READ | PROT_WRITE) != 0) return nullptr;
#ifdef MADV_NOHUGEPAGE
        madvise(fresh, FarChunkSize, MADV_NOHUGEPAGE);  // a hint, also where huge pages are the default
#endif
        number = farHeap.nextChunk++;
    }
    return farHeap.start + number * FarChunkSize;
}

void farProvide([[maybe_unused]] void* at, [[maybe_unused]] size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    madvise(at, bytes, MADV_POPULATE_WRITE);
#endif
}

void farFreeChunk(void* chunk) {
    if (!chunk) return;
    auto* at = static_cast<uint8_t*>(chunk);
    farUnpoison(at, FarChunkSize);
    madvise(at, FarChunkSize, MADV_DONTNEED);
    farHeap.freeChunks.push_back(uint32_t(size_t(at - farHeap.start) / FarChunkSize));
}

bool inFarHeap(const void* p) {
    const auto* at = static_cast<const uint8_t*>(p);
    return farHeap.start && at >= farHeap.start && at < farHeap.start + farHeap.size;
}

uint64_t farChunksInUse() { return farHeap.nextChunk - farHeap.freeChunks.size(); }

#ifdef MERIDOX_ASAN
void farPoison(const void* p, size_t size) { __asan_poison_memory_region(p, size); }
void farUnpoison(const void* p, size_t size) { __asan_unpoison_memory_region(p, size); }
#endif

}  // namespace meridox

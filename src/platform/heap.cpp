#include "platform/heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace {

struct HeapState {
    uint64_t limit = 0;
    uint64_t used = 0;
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
    case 'k': case 'K': shift = 10; ++p; break;
    case 'm': case 'M': shift = 20; ++p; break;
    case 'g': case 'G': shift = 30; ++p; break;
    default: return false;
    }
    if (*p != '\0' || value == 0) return false;
    if (shift && value > (UINT64_MAX >> shift)) return false;
    bytes = value << shift;
    return true;
}

// Blocks of the line store are filled front to back right away: their
// pages are provided in one go instead of one fault per page.
void* heapAllocateBlock(size_t size) {
    // Twice the size, so that a block aligned to its size fits inside.
    const size_t span = size * 2;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + size - 1) & ~(uintptr_t(size) - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const uintptr_t end = start + span;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_POPULATE_WRITE
    madvise(block, size, MADV_POPULATE_WRITE);  // a kernel without it faults them in as used
#endif
    return block;
}

void heapFreeBlock(void* block, size_t size) {
    if (block) munmap(block, size);
}

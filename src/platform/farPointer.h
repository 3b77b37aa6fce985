// A far pointer: 32 bits, an offset from the start of the far heap, 0 for
// nil. Line records hold three of them, which keeps a record at 20 bytes
// where native pointers would make it 32. It reads and writes like the plain
// pointer it stands for.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "platform/heap.h"

namespace meridox {

template <class T>
struct FarPointer {
    uint32_t offset = 0;

    FarPointer() = default;
    FarPointer(std::nullptr_t) {}
    FarPointer(T* p) : offset(offsetOf(p)) {}
    FarPointer& operator=(T* p) {
        offset = offsetOf(p);
        return *this;
    }
    FarPointer& operator=(std::nullptr_t) {
        offset = 0;
        return *this;
    }

    operator T*() const { return offset ? reinterpret_cast<T*>(farHeapBase + offset) : nullptr; }
    T* operator->() const { return *this; }

private:
    static uint32_t offsetOf(T* p) {
        if (!p) return 0;
        assert(inFarHeap(p));
        return uint32_t(reinterpret_cast<uintptr_t>(p) - farHeapBase);
    }
};

}  // namespace meridox

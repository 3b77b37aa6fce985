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

// A far pointer to objects aligned to 2^TagBits bytes, whose low bits
// (zero in every such offset) carry a few bits of the object that holds the
// pointer: assigning a pointer keeps them, as they belong to the holder.
template <class T, unsigned TagBits>
struct TaggedFarPointer {
    static constexpr uint32_t TagMask = (uint32_t(1) << TagBits) - 1;
    uint32_t bits = 0;

    TaggedFarPointer() = default;
    TaggedFarPointer(std::nullptr_t) {}
    TaggedFarPointer(T* p) : bits(offsetOf(p)) {}
    TaggedFarPointer(const TaggedFarPointer&) = default;
    TaggedFarPointer& operator=(const TaggedFarPointer& other) { return *this = static_cast<T*>(other); }
    TaggedFarPointer& operator=(T* p) {
        bits = offsetOf(p) | (bits & TagMask);
        return *this;
    }
    TaggedFarPointer& operator=(std::nullptr_t) {
        bits &= TagMask;
        return *this;
    }

    operator T*() const {
        const uint32_t offset = bits & ~TagMask;
        return offset ? reinterpret_cast<T*>(farHeapBase + offset) : nullptr;
    }
    T* operator->() const { return *this; }

    uint32_t tag() const { return bits & TagMask; }
    void setTag(uint32_t tag) { bits = (bits & ~TagMask) | (tag & TagMask); }

  private:
    static uint32_t offsetOf(T* p) {
        if (!p) return 0;
        assert(inFarHeap(p));
        const auto offset = uint32_t(reinterpret_cast<uintptr_t>(p) - farHeapBase);
        assert((offset & TagMask) == 0);
        return offset;
    }
};

}  // namespace meridox

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/farPointer.h"
#include "platform/heap.h"
#include "tests/support/tempDir.h"

using namespace meridox;

namespace {

TEST(Heap, ParsesSizes) {
    struct Case {
        const char* text;
        bool ok;
        uint64_t bytes;
    } cases[] = {
        {"123", true, 123},
        {"64K", true, 64ull << 10},
        {"64k", true, 64ull << 10},
        {"8M", true, 8ull << 20},
        {"2G", true, 2ull << 30},
        {"", false, 0},
        {"0", false, 0},
        {"K", false, 0},
        {"12KB", false, 0},
        {" 12", false, 0},
        {"1.5G", false, 0},
        {"-5", false, 0},
        {"99999999999999999999", false, 0},
        {"17179869184G", false, 0},  // overflows 64 bits
    };
    for (const auto& c : cases) {
        uint64_t bytes = 0;
        EXPECT_EQ(parseHeapSize(c.text, bytes), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
    uint64_t bytes = 0;
    EXPECT_FALSE(parseHeapSize(nullptr, bytes));
}

TEST(Heap, BudgetChargesAndReleases) {
    ScopedEnv env("MERIDOX_HEAP", "10K");
    heapReset();
    EXPECT_EQ(heapLimit(), 10240u);
    EXPECT_TRUE(heapCharge(10000));
    EXPECT_FALSE(heapCharge(241));  // nothing counted when refused
    EXPECT_EQ(heapUsed(), 10000u);
    EXPECT_EQ(heapFreeBytes(), 240u);
    heapRelease(20000);  // more than charged never wraps
    EXPECT_EQ(heapUsed(), 0u);
    heapSetLimit(100);
    EXPECT_FALSE(heapCharge(101));
    heapReset();
}

TEST(Heap, InvalidSettingFallsBackToDefault) {
    ScopedEnv env("MERIDOX_HEAP", "lots");
    heapReset();
    EXPECT_GT(heapLimit(), 0u);
    EXPECT_LE(heapLimit(), 2ull << 30);
    ScopedEnv unset("MERIDOX_HEAP", nullptr);
    const uint64_t fallback = heapLimit();
    heapReset();
    EXPECT_EQ(heapLimit(), fallback);
}

}  // namespace

TEST(FarHeap, ChunksAreAlignedComeBackBlankAndFarPointersRoundTrip) {
    auto* first = static_cast<uint8_t*>(farAllocateChunk());
    auto* second = static_cast<uint8_t*>(farAllocateChunk());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (const uint8_t* chunk : {first, second}) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(chunk) % FarChunkSize, 0u);
        EXPECT_TRUE(inFarHeap(chunk));
        EXPECT_TRUE(inFarHeap(chunk + FarChunkSize - 1));
    }
    EXPECT_FALSE(inFarHeap(&first));

    // Any place in the range, the range's first byte included, survives the
    // trip through 32 bits; nil stays apart from all of them.
    for (uint8_t* p : {first, first + 1, second + FarChunkSize - 1}) {
        const FarPointer<uint8_t> far = p;
        EXPECT_NE(far.offset, 0u);
        EXPECT_EQ(static_cast<uint8_t*>(far), p);
    }
    const FarPointer<uint8_t> nil = nullptr;
    EXPECT_EQ(nil.offset, 0u);
    EXPECT_EQ(static_cast<uint8_t*>(nil), nullptr);

    // The range is reserved without access: only chunks handed out may be
    // written, so a host that counts writable memory counts only them. A
    // place far behind what the tests hand out stays closed.
    const auto handedOut = reinterpret_cast<uintptr_t>(second);
    const uintptr_t farBehind = handedOut + (uintptr_t(1) << 30);
    bool handedOutIsWritable = false, farBehindIsClosed = false;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3) continue;
        if (from <= handedOut && handedOut < to) handedOutIsWritable = perms[1] == 'w';
        if (from <= farBehind && farBehind < to) farBehindIsClosed = std::string_view(perms, 3) == "---";
    }
    EXPECT_TRUE(handedOutIsWritable);
    if (inFarHeap(reinterpret_cast<const void*>(farBehind))) {
        EXPECT_TRUE(farBehindIsClosed);
    }

    // A chunk handed back gives its pages to the host and comes back blank.
    const uint64_t inUse = farChunksInUse();
    std::memset(second, 'x', FarChunkSize);
    farFreeChunk(second);
    EXPECT_EQ(farChunksInUse(), inUse - 1);
    auto* again = static_cast<uint8_t*>(farAllocateChunk());
    EXPECT_EQ(again, second);
    EXPECT_EQ(again[0], 0);
    EXPECT_EQ(again[FarChunkSize - 1], 0);
    farFreeChunk(again);
    farFreeChunk(first);
}

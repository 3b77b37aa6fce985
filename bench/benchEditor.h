// A fresh editor on the headless machine for the benchmarks: every
// subsystem started as at start-up, one window open; each wait for a key
// (a message box) is answered with Esc.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "command/startup.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "tests/support/writeCalls.h"

using namespace meridox;

inline void benchAnswerWithEsc() { headlessPushKeys("\x1b"); }

inline void startBenchEditor(uint64_t heapBytes = 0) {
    resetEditorState();
    heapReset();
    if (heapBytes) heapSetLimit(heapBytes);
    headlessReset(25);
    headlessSetIdleHook(benchAnswerWithEsc);
    initialiseSubsystems();
    createFirstWindow();
    windows.windowCount = 1;
}

constexpr int BenchTextLines = 700000;

// 700,000 CR LF lines of varying length, about 50 MB in all, written in
// pieces so the generator itself stays small.
inline void writeBenchText(const std::string& path) {
    constexpr int64_t TargetBytes = 50 * 1000 * 1000;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const int average = int(TargetBytes / BenchTextLines) - 2;
    std::string line;
    uint32_t seed = 12345;
    for (int i = 0; i < BenchTextLines; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int length = average - 30 + int((seed >> 16) % 61);
        line.assign(size_t(length), ' ');
        for (int c = 0; c < length; ++c) line[size_t(c)] = char('a' + (c * 7 + i) % 26);
        for (int c = 5; c < length; c += 9) line[size_t(c)] = ' ';
        line += "\r\n";
        out.write(line.data(), std::streamsize(line.size()));
    }
}

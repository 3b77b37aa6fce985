// A fresh editor on the headless machine for the benchmarks: every
// subsystem started as at start-up, one window open; each wait for a key
// (a message box) is answered with Esc.
#pragma once

#include <cstdint>

#include "command/startup.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"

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

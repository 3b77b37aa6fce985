// Paging through a long text: every step's work is bounded by the window
// height, so a step costs the same in a text of 10,000 lines as in one of
// 100,000 (compare the two rows of each benchmark).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "command/editorState.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/video.h"
#include "screen/windowDisplay.h"

using namespace meridox;

namespace {

void startWithText(int lines) {
    headlessReset(25);
    heapReset();
    resetWindowState();
    resetLineStore();
    initialiseWindows();
    initVideo();
    createFirstWindow();
    Window* w = windows.currentWindow;
    discardText(w);
    Line* previous = nullptr;
    for (int i = 1; i <= lines; ++i) {
        const std::string text = "Zeile " + std::to_string(i) + " mit etwas Text, damit die Zeile voll aussieht";
        Line* l = createLine(int(text.size()));
        std::memcpy(l->text + 1, text.data(), text.size());
        if (previous) insertLineAfter(previous, l);
        else w->topLine = l;
        previous = l;
    }
    w->currentLine = w->topLine;
    w->lineNumber = 1;
    windows.windowCount = 1;
    textEnd();
}

void pageUpToTheStart(benchmark::State& state, bool redraw) {
    startWithText(int(state.range(0)));
    for (auto _ : state) {
        if (windows.currentWindow->lineNumber == 1) {
            state.PauseTiming();
            textEnd();
            state.ResumeTiming();
        }
        pageUp();
        if (redraw) {
            editor.redrawMayBeInterrupted = false;
            redrawScreen();
        }
    }
    resetWindowState();
}

void pageUpOnly(benchmark::State& state) { pageUpToTheStart(state, false); }
void pageUpAndRedraw(benchmark::State& state) { pageUpToTheStart(state, true); }

}  // namespace

BENCHMARK(pageUpOnly)->Arg(10000)->Arg(100000);
BENCHMARK(pageUpAndRedraw)->Arg(10000)->Arg(100000);
BENCHMARK_MAIN();

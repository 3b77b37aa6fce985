// Key-to-screen latency while typing, without a print job and with one
// printing in the background to a slow port: a pipe into a command that
// takes 64 bytes every 10 ms. Between two keys the idle pass runs as in the
// main loop (printing until the port is busy); a key's time runs from its
// arrival to its character in video memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchEditor.h"
#include "command/editorState.h"
#include "command/startup.h"
#include "print/printDialog.h"
#include "print/printEngine.h"
#include "screen/keyboard.h"
#include "screen/windowDisplay.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double median, p99, worst;  // microseconds
    double idleMs;              // mean idle pass between keys
};

Figures typeKeys(int count) {
    std::vector<double> times;
    double idle = 0;
    for (int i = 0; i < count; ++i) {
        const auto idleStart = Clock::now();
        runIdleSlices();
        idle += std::chrono::duration<double, std::milli>(Clock::now() - idleStart).count();
        headlessPushKeys(i % 60 == 59 ? "\r" : "a");
        const auto start = Clock::now();
        while (pollKeyboard()) handleNextKey();
        redrawScreen();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100], times.back(), idle / count};
}

void report(const char* what, const Figures& f) {
    std::printf("%-34s median %7.1f us   p99 %7.1f us   worst %8.1f us   idle pass %6.2f ms\n", what, f.median, f.p99,
                f.worst, f.idleMs);
}

}  // namespace

int main() {
    const std::string dir = "/tmp/meridox-printlatency/";
    std::system(("mkdir -p " + dir).c_str());
    {
        std::ofstream job(dir + "job.txt", std::ios::binary);
        for (int i = 0; i < 20000; ++i) job << "Zeile " << i << " mit etwas Text, damit sie druckt.\r\n";
    }
    setenv("MERIDOX_LPT1", "|while :; do head -c 64 > /dev/null; sleep 0.01; done", 1);
    setenv("MERIDOX_HOME", dir.c_str(), 1);

    startBenchEditor();
    report("typing, no print job", typeKeys(2000));

    printSettings.printFileName = dir + "job.txt";
    printSettings.toFile = false;
    printSettings.port = 0;
    if (!startPrintJob()) return 1;
    editor.printing = true;
    report("typing, job on a slow pipe", typeKeys(2000));
    std::printf("still printing at the end: %s\n", printingActive() ? "yes" : "no");
    stopPrinting();
    resetEditorState();
    return 0;
}

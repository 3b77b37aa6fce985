// Saving a loaded 50 MB text again and again, beside cp and cp + sync: the
// whole save over an older file (temporary file synced, backup, rename), the bytes alone
// (written to /dev/null, nothing synced), the processor time of each and the
// save's write() calls. Runs are interleaved; medians and best of each are
// printed. Never fails on the figures.
//
//   saveSpeed [folder [text]]   (default: $TMPDIR or /tmp; a generated text)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "benchEditor.h"
#include "command/editorState.h"
#include "core/window.h"
#include "files/fileCommands.h"
#include "files/textWriter.h"

using namespace meridox;

namespace {

constexpr int Rounds = 15;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Wall and processor seconds of every run of one step.
struct Figures {
    const char* name;
    std::vector<double> wall;
    std::vector<double> cpu;
};

template <class Step>
void timeStep(Figures& figures, Step step) {
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    step();
    figures.cpu.push_back(cpuSeconds() - cpu);
    figures.wall.push_back(secondsSince(start));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printFigures(const Figures& f, double reference) {
    std::printf("%-28s median %.4f s (%.2f x cp)   best %.4f s   processor %.4f s\n", f.name, median(f.wall),
                median(f.wall) / reference, *std::min_element(f.wall.begin(), f.wall.end()), median(f.cpu));
}

void runCommand(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = argc > 1 ? argv[1] : (tmp ? tmp : "/tmp");
    const bool generated = argc <= 2;
    const std::string source = generated ? folder + "/meridox-save-source.txt" : argv[2];
    const std::string saved = folder + "/meridox-save-saved.txt";
    const std::string copy = folder + "/meridox-save-copy.txt";
    if (generated) writeBenchText(source);
    runCommand("cat '" + source + "' > /dev/null");

    startBenchEditor(uint64_t(4) << 30);
    loadFile(source);
    Window* window = windows.currentWindow;
    Figures save{"save (synced, backup)", {}, {}};
    Figures bytes{"the bytes to /dev/null", {}, {}};
    Figures cp{"cp", {}, {}};
    Figures cpSync{"cp + sync", {}, {}};
    long saveWrites = 0;
    bool failed = false;
    for (int round = 0; round < Rounds; ++round) {
        // As a first save: the old file becomes the backup, nothing is freed.
        std::filesystem::remove(saved + ".BAK");
        editor.commandFailed = false;
        const long before = writeCalls();
        timeStep(save, [&] { writeText(saved, true); });
        saveWrites = writeCalls() - before;
        failed = failed || editor.commandFailed;
        timeStep(bytes, [&] {
            failed = !writeWholeText("/dev/null", window->topLine, kindOf(window), true, true, false) || failed;
        });
        // cp's own process time is not this process's: only its wall time counts.
        timeStep(cp, [&] { runCommand("cp '" + source + "' '" + copy + "'"); });
        timeStep(cpSync, [&] { runCommand("cp '" + source + "' '" + copy + "' && sync '" + copy + "'"); });
    }
    const double reference = median(cp.wall);
    std::printf("text: %.1f MB, %d rounds interleaved\n", double(std::filesystem::file_size(source)) / 1e6, Rounds);
    for (const Figures* f : {&save, &bytes, &cp, &cpSync}) printFigures(*f, reference);
    std::printf("save: %ld write() calls; save / (cp + sync) %.2f\n", saveWrites,
                median(save.wall) / median(cpSync.wall));
    if (failed) std::printf("a save reported a failure\n");

    resetEditorState();
    if (generated) std::filesystem::remove(source);
    for (const std::string& name : {saved, saved + ".BAK", copy}) std::filesystem::remove(name);
    return 0;
}

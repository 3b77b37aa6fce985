// Loading and saving a 50 MB text beside cat and cp, and the memory the
// loaded text takes. Prints the figures; never fails on them.
//
//   fileSpeed [folder]     (default: $TMPDIR or /tmp)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchEditor.h"
#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/startup.h"
#include "config/settings.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/fileCommands.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/video.h"

using namespace meridox;

namespace {

constexpr int Runs = 5;  // the best of them counts, for every figure

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The best of a few runs of a shell command.
double timeCommand(const std::string& command) {
    // The start value is larger than any real run, so the first measured time always replaces it.
    double best = 1e9;
    for (int run = 0; run < Runs; ++run) {
        const auto start = Clock::now();
        // A failing command is only named on stderr; its time still enters the minimum and the
        // remaining runs go on.
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
        best = std::min(best, secondsSince(start));
    }
    return best;
}

// Looks up one field of the process's own status file. The name must carry its colon, as in
// "VmHWM:", because >> reads up to the next blank. The answer is in units of 1024 bytes, or -1
// when no such field is found.
long statusKilobytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field) {
            long value = 0;
            in >> value;
            return value;
        }
        // Drops the rest of the line, so that the next >> starts on a field name and never on a
        // value; key serves as scratch space here.
        std::getline(in, key);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = argc > 1 ? argv[1] : (tmp ? tmp : "/tmp");
    const std::string source = folder + "/meridox-speed.txt";
    const std::string copy = folder + "/meridox-speed-copy.txt";
    const std::string saved = folder + "/meridox-speed-saved.txt";

    writeBenchText(source);
    const auto bytes = std::filesystem::file_size(source);
    timeCommand("cat '" + source + "' > /dev/null");  // warm the page cache
    const double cat = timeCommand("cat '" + source + "' > /dev/null");
    const double cp = timeCommand("cp '" + source + "' '" + copy + "'");
    // The copy flushed to disk is the fairer yardstick for a save that syncs its file; both ratios
    // are printed.
    const double cpSync = timeCommand("cp '" + source + "' '" + copy + "' && sync '" + copy + "'");
    // What reading through a 4 KB buffer costs by itself.
    const double dd = timeCommand("dd if='" + source + "' of=/dev/null bs=4096 status=none");

    // The best of five loads and saves, each in a fresh editor, as for cat
    // and cp; the peak resident size is the first load's.
    long before = 0, peak = 0;
    int64_t lines = 0;
    double load = 1e9, save = 1e9, close = 1e9, reload = 1e9;
    long saveWrites = 0;
    LineArenaStats stored;
    bool failed = false;
    for (int run = 0; run < Runs; ++run) {
        // The limit is 4 GiB, 4,294,967,296 bytes. The cast comes before the shift because 4 << 30
        // does not fit an int.
        startBenchEditor(uint64_t(4) << 30);
        // VmHWM is a high-water mark that does not fall when memory is freed. Only the first round
        // can therefore show what a load adds; later rounds would include earlier saves and
        // reloads.
        if (run == 0) before = statusKilobytes("VmHWM:");
        auto start = Clock::now();
        loadFile(source);
        load = std::min(load, secondsSince(start));
        if (run == 0) {
            peak = statusKilobytes("VmHWM:");
            stored = lineArenaStats();
        }
        // Counted between two timed steps, so walking the list costs neither of them anything.
        lines = 0;
        for (const Line* l = firstLineOf(windows.currentWindow); l; l = l->next) ++lines;
        // Cleared before each save, so that the flag read afterwards belongs to this save; failed
        // then gathers it over all rounds.
        editor.commandFailed = false;
        start = Clock::now();
        const long writesBefore = writeCalls();
        writeText(saved, true);
        save = std::min(save, secondsSince(start));
        saveWrites = writeCalls() - writesBefore;
        failed = failed || editor.commandFailed;
        start = Clock::now();
        // The order matters: the text is discarded, the window gets a new one outside the clock,
        // and only then is the file loaded a second time.
        discardText(windows.currentWindow);
        close = std::min(close, secondsSince(start));
        // Loading again in the same session reuses what the closed text freed.
        giveNewText(windows.currentWindow);
        start = Clock::now();
        loadFile(source);
        reload = std::min(reload, secondsSince(start));
    }

    const double mb = double(bytes) / 1e6;
    // Turns units of 1024 bytes into megabytes of 10^6 bytes, the unit of mb, so the two can be
    // divided: 50,000 becomes 51.2.
    auto megabytes = [](long kilobytes) { return double(kilobytes) * 1024.0 / 1e6; };
    std::printf("text: %.1f MB, %lld lines (file %d lines)\n", mb, static_cast<long long>(lines), BenchTextLines);
    std::printf("load: %.3f s   cat: %.3f s   ratio %.2f (target <= 4)   4 KB reads alone (dd): %.3f s\n", load, cat,
                load / cat, dd);
    std::printf("save: %.3f s   cp: %.3f s   ratio %.2f (target <= 4)   cp + sync: %.3f s   ratio %.2f\n", save, cp,
                save / cp, cpSync, save / cpSync);
    std::printf("save: %ld write() calls, %.0f KB each (the file synced before it replaces the old one)\n", saveWrites,
                saveWrites > 0 ? double(bytes) / 1024.0 / double(saveWrites) : 0.0);
    std::printf("freeing the text's lines (closing it): %.3f s   loading it again then: %.3f s\n", close, reload);
    std::printf(
        "peak resident: %.1f MB before loading, %.1f MB after: %.2f x the file (target <= 1.5); "
        "the text alone %.2f x\n",
        megabytes(before), megabytes(peak), megabytes(peak) / mb, megabytes(peak - before) / mb);
    std::printf("line store after loading: %llu shared blocks, %.1f MB of line buffers\n",
                static_cast<unsigned long long>(stored.blocks), double(stored.bytesInUse) / 1e6);
    if (failed) std::printf("the save reported a failure\n");

    resetEditorState();
    std::filesystem::remove(source);
    std::filesystem::remove(copy);
    std::filesystem::remove(saved);
    // Repeated saves to one name can leave a backup beside it. Removing a file that does not exist
    // is no error.
    std::filesystem::remove(saved + ".BAK");
    return 0;
}

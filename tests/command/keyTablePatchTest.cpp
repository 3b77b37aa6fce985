// The key bindings in the program file, rewritten the way an installation
// tool does it: find the area by its title, change the entries, run the
// changed program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tempDir.h"

namespace fs = std::filesystem;

namespace {

// Must agree with the size stored in the area header, the bytes 00h 04h, low byte first.
constexpr int EntryAreaSize = 1024;

std::vector<uint8_t> readProgram(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> program(size_t(fs::file_size(path)));
    in.read(reinterpret_cast<char*>(program.data()), std::streamsize(program.size()));
    // A short or failed read gives an empty vector, which SetUp turns into a failure instead of
    // searching half a program.
    if (!in) program.clear();
    return program;
}

// Offsets of every area header (length 26, the title, size 1024) in the
// program file.
std::vector<size_t> findAreas(const std::vector<uint8_t>& program) {
    std::string header =
        "\x1A"
        "KEYBOARD INSTALLATION AREA";
    // The zero byte is appended as a character, since a zero inside the literal would end the
    // string there. The whole header is 1 + 26 + 2 = 29 bytes.
    header += '\x00';
    header += '\x04';
    std::vector<size_t> found;
    const uint8_t* start = program.data();
    const uint8_t* end = start + program.size();
    for (const uint8_t* at = start; at < end;) {
        const void* hit = memmem(at, size_t(end - at), header.data(), header.size());
        if (hit == nullptr) break;
        found.push_back(size_t(static_cast<const uint8_t*>(hit) - start));
        // The search goes on one byte behind the start of the hit, so that no further header is
        // missed; SetUp relies on the full count.
        at = static_cast<const uint8_t*>(hit) + 1;
    }
    return found;
}

// The patch tool: every binding of a command removed from the entry area.
void removeBindingsOf(uint8_t* entries, int command) {
    // An entry is a key count n, n keys and a command byte, n + 2 bytes in all. For 2, 0Fh, 01h,
    // 46 the command is at offset 3 and the next entry at 4. Entries to keep are gathered apart,
    // so the area is not changed while it is being walked.
    std::vector<uint8_t> kept;
    for (int at = 0; at < EntryAreaSize && entries[at] != 0;) {
        const int n = entries[at];
        // Checked before the command byte is read, which could otherwise lie behind the area. The
        // walk ends at such an entry, and it and all that follows are lost.
        if (n > 4 || at + n + 2 > EntryAreaSize) break;
        if (entries[at + n + 1] != command) kept.insert(kept.end(), entries + at, entries + at + n + 2);
        at += n + 2;
    }
    // Zeros go in first: the kept entries are never longer than the old ones, and the zero behind
    // them ends the table.
    std::fill(entries, entries + EntryAreaSize, uint8_t(0));
    std::copy(kept.begin(), kept.end(), entries);
}

struct ProgramRun {
    // Stays -1 when the pipe cannot be made, and is -1 too for a program ended by a signal, as
    // after the time limit.
    int exitCode = -1;
    std::string output;
};

// Runs a program without a controlling terminal, its standard output
// captured, and gives up after a while.
ProgramRun runDetached(const fs::path& program, const fs::path& home) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        // A new session has no controlling terminal, so the program cannot reach the one the tests
        // were started from.
        setsid();
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(out[1], 1);
        dup2(devNull, 2);
        close(out[0]);
        setenv("MERIDOX_HOME", home.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers and
        // buffers copied from the test process.
        _exit(127);
    }
    // The parent's own write end must be closed, or the pipe would never report its end.
    close(out[1]);
    ProgramRun run;
    // Reading must not block, because the loop also has to look for the child's end and the
    // deadline. Emptying the pipe on each turn keeps a program with much output from getting stuck
    // on a full pipe.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    bool ended = false;
    while (!ended) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(out[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, size_t(got));
        if (waitpid(child, &status, WNOHANG) == child) ended = true;
        else if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // The killed child is still waited for, so that no zombie remains and status shows the
            // signal.
            waitpid(child, &status, 0);
            ended = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // What the program wrote between the last read and its end is still in the pipe and is fetched
    // here.
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, size_t(got));
    close(out[0]);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class KeyTablePatch : public ::testing::Test {
  protected:
    void SetUp() override {
        original = readProgram(MERIDOX_BINARY);
        ASSERT_FALSE(original.empty());
        const std::vector<size_t> areas = findAreas(original);
        // With a second hit it would be unclear which area the program reads, and a patch might
        // change nothing that matters.
        ASSERT_EQ(areas.size(), 1u) << "the program file must hold exactly one binding area";
        area = areas[0];
    }

    fs::path writeCopy(const std::vector<uint8_t>& program) {
        const fs::path copy = folder / "meridox";
        // The stream is a temporary and closes at the end of this statement. That has to come
        // before the start, as Linux refuses to execute a file still open for writing.
        std::ofstream(copy, std::ios::binary)
            .write(reinterpret_cast<const char*>(program.data()), std::streamsize(program.size()));
        fs::permissions(copy, fs::perms::owner_all);
        return copy;
    }

    // 29 skips the length byte, the 26 characters of the title and the two size bytes. The pointer
    // holds as long as the vector is not resized.
    uint8_t* entriesOf(std::vector<uint8_t>& program) { return program.data() + area + 29; }

    TempDir dir;
    // Initialised from dir, which therefore has to be declared first.
    const fs::path folder{dir.path};
    std::vector<uint8_t> original;
    size_t area = 0;
};

const std::string MissingOpenWindow = " Befehl zum Öffnen eines Fensters muß festgelegt sein";

TEST_F(KeyTablePatch, ProgramWithoutOpenWindowBindingRefusesToStart) {
    std::vector<uint8_t> patched = original;
    removeBindingsOf(entriesOf(patched), 46);
    // Makes sure that the command had a binding to remove; otherwise the run would test the
    // unchanged program.
    ASSERT_NE(patched, original);
    const ProgramRun run = runDetached(writeCopy(patched), folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(MissingOpenWindow), std::string::npos) << run.output;
}

TEST_F(KeyTablePatch, ProgramWithMalformedTableRefusesToStart) {
    std::vector<uint8_t> patched = original;
    entriesOf(patched)[0] = 9;  // nine keys in one binding
    const ProgramRun run = runDetached(writeCopy(patched), folder);
    EXPECT_EQ(run.exitCode, 1);
    // A malformed table is answered with the same message and exit code as a missing binding.
    EXPECT_NE(run.output.find(MissingOpenWindow), std::string::npos) << run.output;
}

TEST_F(KeyTablePatch, UnchangedProgramGetsPastTheTableCheck) {
    const ProgramRun run = runDetached(writeCopy(original), folder);
    // The exit code is left open, because without a terminal the program may end for other reasons
    // or run into the time limit.
    EXPECT_EQ(run.output.find(MissingOpenWindow), std::string::npos) << run.output;
}

}  // namespace

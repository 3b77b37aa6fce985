// The screen output of the real editor on a pseudo-terminal at 80x25: the
// bytes and write() calls per page down and per typed key (within the
// first 80 columns and past them, where the window moves sideways), and
// the time from a key to its last byte, for the terminal descriptions of
// xterm, tmux, screen and the Linux console. Prints the figures; it fails
// on none of them.
//
//   screenOutput [folder]     (default: $TMPDIR or /tmp)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/writeCalls.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int PageDowns = 60;
constexpr int LinesPerPage = 22;  // a full window of 23 rows moves by one less
constexpr int KeysWithin80 = 70;
constexpr int KeysBeyond80 = 60;

// 5,000 CR LF lines of 60 to 80 letters, digits and blanks.
void generate(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    uint32_t seed = 4711;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 5000; ++i) {
        std::string line;
        const size_t length = 60 + next() % 21;
        while (line.size() < length) {
            for (uint32_t k = 1 + next() % 9; k > 0 && line.size() < length; --k)
                line += letters[next() % letters.size()];
            if (line.size() < length - 1) line += ' ';
        }
        out << line << "\r\n";
    }
}

struct Editor {
    pid_t pid = -1;
    int master = -1;
};

Editor start(const std::string& term, const std::string& file, const std::string& home) {
    Editor e;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    e.pid = forkpty(&e.master, nullptr, nullptr, &ws);
    if (e.pid == 0) {
        setenv("TERM", term.c_str(), 1);
        setenv("MERIDOX_HOME", home.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        unsetenv("TMUX");
        unsetenv("NO_COLOR");
        execl(MERIDOX_BINARY, MERIDOX_BINARY, file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return e;
}

// Reads until the editor has been quiet for quietMs; the bytes read and
// the time of the last one.
size_t drain(const Editor& e, int quietMs, Clock::time_point& last) {
    size_t total = 0;
    char buffer[65536];
    while (true) {
        pollfd fd{e.master, POLLIN, 0};
        if (poll(&fd, 1, quietMs) <= 0) break;
        const ssize_t n = read(e.master, buffer, sizeof buffer);
        if (n <= 0) break;
        total += size_t(n);
        last = Clock::now();
    }
    return total;
}

struct KeyFigures {
    double bytes = 0;   // per key
    double writes = 0;  // write() calls per key
    double medianMs = 0;
};

// Sends the key count times, one at a time, each after the last one's
// output has ended.
KeyFigures press(const Editor& e, const std::string& key, int count) {
    std::vector<double> ms;
    size_t bytes = 0;
    const long before = writeCalls(e.pid);
    for (int i = 0; i < count; ++i) {
        const auto sent = Clock::now();
        auto last = sent;
        [[maybe_unused]] ssize_t n = write(e.master, key.data(), key.size());
        bytes += drain(e, 40, last);
        ms.push_back(std::chrono::duration<double, std::milli>(last - sent).count());
    }
    const long after = writeCalls(e.pid);
    std::sort(ms.begin(), ms.end());
    return {double(bytes) / count, double(after - before) / count, ms[ms.size() / 2]};
}

void stop(Editor& e) {
    kill(e.pid, SIGKILL);
    waitpid(e.pid, nullptr, 0);
    close(e.master);
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = argc > 1 ? argv[1] : (tmp ? tmp : "/tmp");
    const std::string file = folder + "/meridox-screen.txt";
    const std::string home = folder + "/meridox-screen-home";
    std::filesystem::create_directories(home);
    generate(file);

    std::printf("screen output of %s on a pseudo-terminal, 80x25, a text of 5,000 lines of 60-80 characters\n",
                MERIDOX_BINARY);
    std::printf("%-15s | %-40s | %-30s | %-30s\n", "TERM", "page down: bytes, per new line, writes, ms",
                "typing to column 80", "typing past column 80");
    for (const std::string term : {"xterm-256color", "tmux-256color", "screen", "linux"}) {
        Editor e = start(term, file, home);
        auto last = Clock::now();
        drain(e, 400, last);
        const KeyFigures page = press(e, "\033[6~", PageDowns);
        // The end of the text: an empty last line to type on.
        press(e, "\x11\x03", 1);
        const KeyFigures within = press(e, "x", KeysWithin80);
        const KeyFigures beyond = press(e, "y", KeysBeyond80);
        stop(e);
        std::printf(
            "%-15s | %6.0f B %5.1f B/line %4.1f w %5.2f ms | %5.1f B %4.1f w %5.2f ms      | %5.1f B %4.1f w %5.2f "
            "ms\n",
            term.c_str(), page.bytes, page.bytes / LinesPerPage, page.writes, page.medianMs, within.bytes,
            within.writes, within.medianMs, beyond.bytes, beyond.writes, beyond.medianMs);
    }
    std::filesystem::remove(file);
    std::filesystem::remove_all(home);
    return 0;
}

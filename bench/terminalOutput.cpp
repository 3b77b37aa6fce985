// Counts the bytes the terminal backend sends on a pseudo-terminal for a
// full 80x25 repaint and for one typed character (one cell and the
// cursor). Prints the figures; it measures no times and fails on none.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host.h"

using namespace meridox;

namespace {

void signalParent(int fd, char phase) { [[maybe_unused]] ssize_t n = write(fd, &phase, 1); }

void waitForParent(int fd) {
    char b;
    [[maybe_unused]] ssize_t n = read(fd, &b, 1);
}

void setCursor(int row, int column) {
    Registers r;
    r.ax = 0x0200;
    r.dx = uint16_t((row << 8) | column);
    videoInterrupt(r);
}

// The editor's side: start on the terminal, then draw what is measured.
[[noreturn]] void runBackend(int slave, int toParent, int fromParent) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    if (!hostStart(0, nullptr)) _exit(2);
    presentScreen();
    signalParent(toParent, 'S');
    waitForParent(fromParent);

    // A full screen: text rows, a status line, a framed box, colours.
    uint8_t* mem = videoMemory();
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            uint8_t ch = uint8_t('A' + (row * 7 + col) % 26);
            uint8_t attr = 0x07;
            if (row == 1) attr = 0x70;
            if (row >= 8 && row <= 14 && col >= 20 && col <= 60) {
                ch = (row == 8 || row == 14) ? 0xCD : (col == 20 || col == 60) ? 0xBA : ' ';
                attr = 0x1F;
            }
            if (col % 16 == 0) ch = ' ';
            mem[(row * 80 + col) * 2] = ch;
            mem[(row * 80 + col) * 2 + 1] = attr;
        }
    setCursor(2, 0);
    presentScreen();
    signalParent(toParent, 'F');
    waitForParent(fromParent);

    // One typed character: the cell under the cursor and the cursor.
    mem[(2 * 80 + 0) * 2] = 'x';
    setCursor(2, 1);
    presentScreen();
    signalParent(toParent, 'T');
    waitForParent(fromParent);
    hostStop();
    _exit(0);
}

}  // namespace

int main() {
    int master = -1, slave = -1;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
        std::perror("openpty");
        return 1;
    }
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(master);
        close(up[0]);
        close(down[1]);
        runBackend(slave, up[1], down[0]);
    }
    close(slave);
    close(up[1]);
    close(down[0]);

    const char* names[] = {"start-up", "full 80x25 repaint", "one typed character"};
    long counts[3] = {0, 0, 0};
    long writes[3] = {0, 0, 0};
    int phase = 0;
    bool marked = false;
    while (phase < 3) {
        pollfd fds[2] = {{master, POLLIN, 0}, {up[0], POLLIN, 0}};
        const int n = poll(fds, 2, marked ? 100 : 5000);
        if (n == 0) {
            if (!marked) break;  // the backend did not answer
            // Everything of this phase has been read.
            ++phase;
            marked = false;
            const char go = 'g';
            [[maybe_unused]] ssize_t w = write(down[1], &go, 1);
            continue;
        }
        if (fds[0].revents & POLLIN) {
            char buffer[65536];
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got > 0) {
                counts[phase] += got;
                ++writes[phase];
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            break;
        }
        if (fds[1].revents & POLLIN) {
            char b;
            if (read(up[0], &b, 1) == 1) marked = true;
        }
    }
    // Drain what the end sends, so the child can finish.
    char buffer[4096];
    while (true) {
        pollfd pfd{master, POLLIN, 0};
        if (poll(&pfd, 1, 200) <= 0 || read(master, buffer, sizeof buffer) <= 0) break;
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::printf("terminal output on a pseudo-terminal, TERM=xterm-256color, 80x25\n");
    for (int i = 0; i < 3; ++i) std::printf("  %-22s %6ld bytes in %ld read(s)\n", names[i], counts[i], writes[i]);
    if (phase < 3) std::printf("  (the backend stopped early, exit status %d)\n", status);
    return 0;
}

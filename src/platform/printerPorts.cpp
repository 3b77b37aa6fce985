#include "platform/printerPorts.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/spawn.h"

namespace meridox {

PrinterPortsState printerPorts;

namespace {

bool validPort(int port) { return port == 0 || port == 1; }

void reapFinished() {
    auto& list = printerPorts.finishing;
    for (size_t i = 0; i < list.size();) {
        int status;
        const pid_t r = waitpid(list[i], &status, WNOHANG);
        if (r == list[i] || (r < 0 && errno == ECHILD)) list.erase(list.begin() + long(i));
        else ++i;
    }
}

bool openTarget(int port, PrinterPort& p) {
    const std::string target = printerTarget(port);
    if (!target.empty() && target[0] == '|') {
        // A command that ends early must show as an error, not end us.
        signal(SIGPIPE, SIG_IGN);
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        SpawnRequest request;
        request.arguments = {"/bin/sh", "-c", target.substr(1)};
        request.inputFd = fds[0];
        request.outputFd = devNull;  // nothing of the spooler's may reach the screen
        request.errorFd = devNull;
        const int rc = spawnProcess(request, p.child);
        close(fds[0]);
        if (devNull >= 0) close(devNull);
        if (rc != 0) {
            close(fds[1]);
            p.failed = true;
            return false;
        }
        p.fd = fds[1];
        fcntl(p.fd, F_SETFL, fcntl(p.fd, F_GETFL) | O_NONBLOCK);
        return true;
    }
    p.fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    return p.fd >= 0;
}

// Hands waiting bytes to the target without blocking.
void flush(PrinterPort& p) {
    while (!p.pending.empty() && p.fd >= 0 && !p.failed) {
        const ssize_t n = write(p.fd, p.pending.data(), p.pending.size());
        if (n > 0) {
            p.pending.erase(0, size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            p.failed = true;  // EPIPE, EIO: the printer is gone
            p.pending.clear();
        }
    }
}

bool waitWritable(const PrinterPort& p, int ms) {
    pollfd pfd{p.fd, POLLOUT, 0};
    return poll(&pfd, 1, ms) > 0;
}

uint8_t statusOf(const PrinterPort& p) {
    if (p.failed || p.fd < 0) return PrinterNotReady;
    return p.pending.size() >= PrinterBufferLimit ? PrinterBusy : PrinterReady;
}

// A full buffer goes to the target (as far as it takes it now).
void flushWhenFull(PrinterPort& p) {
    if (p.pending.size() >= PrinterBufferLimit) flush(p);
}

PrinterPort* ready(int port) {
    reapFinished();
    if (!validPort(port)) return nullptr;
    PrinterPort& p = printerPorts.ports[size_t(port)];
    if (p.fd < 0 && !p.failed) openTarget(port, p);
    if (p.child > 0) {
        int status;
        if (waitpid(p.child, &status, WNOHANG) == p.child) {
            // The command is gone before the job ended: nobody reads.
            p.child = -1;
            p.failed = true;
        }
    }
    flushWhenFull(p);
    return &p;
}

}  // namespace

bool printerTargetConfigured(int port) {
    const char* v = std::getenv(port == 1 ? "MERIDOX_LPT2" : "MERIDOX_LPT1");
    return validPort(port) && v && *v;
}

bool printerTargetIsCommand(int port) {
    const std::string target = printerTarget(port);
    return !target.empty() && target[0] == '|';
}

std::string printerTarget(int port) {
    const char* v = std::getenv(port == 1 ? "MERIDOX_LPT2" : "MERIDOX_LPT1");
    return v && *v ? std::string(v) : std::string("|lp");
}

void resetPrinterPorts() {
    for (PrinterPort& p : printerPorts.ports) {
        if (p.fd >= 0) close(p.fd);
        if (p.child > 0) printerPorts.finishing.push_back(p.child);
        p = PrinterPort{};
    }
    reapFinished();
}

uint8_t printerPortStatus(int port) {
    const PrinterPort* p = ready(port);
    return p ? statusOf(*p) : PrinterNotReady;
}

uint8_t printerPortWrite(int port, uint8_t byte) {
    PrinterPort* p = ready(port);
    if (!p || p->failed || p->fd < 0) return PrinterNotReady;
    // A writer that ignores busy still loses nothing: the byte is kept and
    // the time-out bit tells that the printer did not take it yet.
    const uint8_t extra = p->pending.size() >= PrinterBufferLimit ? PrinterTimeOut : 0;
    p->pending.push_back(char(byte));
    flushWhenFull(*p);
    return uint8_t(statusOf(*p) | extra);
}

bool printerPortDrain(int port) {
    PrinterPort* p = ready(port);
    if (!p || p->failed || p->fd < 0) return true;
    flush(*p);
    return p->pending.empty() || p->failed;
}

void printerPortClose(int port) {
    reapFinished();
    if (!validPort(port)) return;
    PrinterPort& p = printerPorts.ports[size_t(port)];
    // What the target has not taken yet gets two seconds.
    for (int waited = 0; !p.pending.empty() && !p.failed && p.fd >= 0 && waited < 2000; waited += 50) {
        waitWritable(p, 50);
        flush(p);
    }
    if (p.fd >= 0) close(p.fd);
    if (p.child > 0) {
        int status;
        if (waitpid(p.child, &status, WNOHANG) == 0) printerPorts.finishing.push_back(p.child);
    }
    p = PrinterPort{};
}

}  // namespace meridox

// The terminal backend: the controlling terminal in raw mode, keys through
// our decoder, signals turned into flags that the keyboard wait handles.
#include "platform/terminal/terminalBackend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/consoleInput.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/fileSaving.h"
#include "platform/host.h"
#include "platform/mouseDriver.h"
#include "platform/printerPorts.h"
#include "platform/spawn.h"
#include "platform/terminal/terminalScreen.h"

namespace meridox {

TerminalState terminal;
volatile sig_atomic_t terminalSignal = 0;
volatile sig_atomic_t terminalResized = 0;

namespace {

constexpr int PresentInterval = 50;  // ms between pushes while the editor works
// While the editor works it asks for keys every few lines; the terminal is
// looked at no more often than this (µs), which a key never notices.
constexpr int64_t PollInterval = 1000;
constexpr long HandOverPause = 200 * 1000;  // ns

void wake() {
    if (terminal.wakePipe[1] >= 0) {
        const char b = 1;
        [[maybe_unused]] ssize_t n = write(terminal.wakePipe[1], &b, 1);
    }
}

void onEndSignal(int sig) {
    terminalSignal = sig;
    wake();
}

void onResize(int) {
    terminalResized = 1;
    wake();
}

// A crash: put the terminal back as well as a signal handler may, then die
// of the signal as before.
void restoreInSignal() {
    if (terminal.ttyFd >= 0 && terminal.started) {
        const std::string& undo = terminal.undoSequence;
        [[maybe_unused]] ssize_t n = write(terminal.ttyFd, undo.data(), undo.size());
        tcsetattr(terminal.ttyFd, TCSANOW, &terminal.original);
    }
}

// A crash: the terminal back, then the texts written as .SAV files.
void restoreAndSave() {
    restoreInSignal();
    runCrashSaverInSignal();
}

void onFatalSignal(int sig) {
    restoreAndSave();
    signal(sig, SIG_DFL);
    raise(sig);
}

// A sanitizer that stops the program runs no exit handler: it gets the
// crash restore as its last word (only in sanitizer builds).
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

void installSignals() {
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(restoreAndSave);
    prepareFileServices();
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = onEndSignal;
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(sig, &sa, nullptr);
    sa.sa_handler = onResize;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &sa, nullptr);
    sa.sa_handler = onFatalSignal;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}

void enterRawMode() { tcsetattr(terminal.ttyFd, TCSAFLUSH, &terminal.raw); }

void drainWakePipe() {
    char buffer[64];
    while (read(terminal.wakePipe[0], buffer, sizeof buffer) > 0) {}
}

void ringBell() { writeToTerminal("\a"); }

// Reads what the terminal has sent and decodes it; waits up to timeout ms
// (negative: until something happens) for input or a signal.
void pumpInput(int timeout) {
    pollfd fds[2] = {{terminal.ttyFd, POLLIN, 0}, {terminal.wakePipe[0], POLLIN, 0}};
    const int n = poll(fds, 2, timeout);
    if (n > 0 && (fds[1].revents & POLLIN)) drainWakePipe();
    int beeps = 0;
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buffer[4096];
        const ssize_t got = read(terminal.ttyFd, buffer, sizeof buffer);
        if (got > 0) {
            beeps += feedTerminalInput(std::string_view(buffer, size_t(got)), steadyMilliseconds());
        } else if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            if (fds[0].revents & (POLLHUP | POLLERR)) terminalSignal = SIGHUP;  // the terminal is gone
        }
    }
    beeps += feedTerminalInput({}, steadyMilliseconds());
    if (beeps) ringBell();
    // What just came in is all there is for now: the work a key starts
    // need not look again before its update goes out.
    terminal.lastPoll = steadyMicroseconds();
}

[[noreturn]] void endBySignal(int sig) {
    hostStop();
    std::_Exit(128 + sig);
}

// Signals noted by the handlers, acted on outside signal context.
void serviceSignals() {
    if (terminalResized) {
        terminalResized = 0;
        refitScreen();
    }
    if (const int sig = terminalSignal) {
        // Twice (a second signal while the handler saves) changes nothing.
        if (consoleInput.emergencyRunning) return;
        runEmergencyHandler();
        endBySignal(sig);
    }
}

bool keyDeliverable() { return !terminal.tooSmall && consoleKeyAhead(); }
bool inputDeliverable() { return keyDeliverable() || (!terminal.tooSmall && consolePasteWaiting()); }

}  // namespace

int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t steadyMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void writeToTerminal(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size() && terminal.ttyFd >= 0) {
        const ssize_t n = write(terminal.ttyFd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += size_t(n);
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
}

bool hostStart(int, char**) {
    if (terminal.started) return true;
    // A terminal that cannot place the cursor would show the editor as one
    // garbled line while the keys still change the text.
    const char* term = std::getenv("TERM");
    if (term && std::string_view(term) == "dumb") {
        consoleWrite("MERIDOX braucht ein Terminal mit Bildschirmsteuerung: mit TERM=dumb läuft es nicht.\r\n"_cp);
        return false;
    }
    terminal.ttyFd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (terminal.ttyFd < 0 || tcgetattr(terminal.ttyFd, &terminal.original) != 0) {
        if (terminal.ttyFd >= 0) close(terminal.ttyFd);
        terminal.ttyFd = -1;
        consoleWrite("MERIDOX braucht ein Terminal: es läuft nicht ohne Bildschirm und Tastatur.\r\n"_cp);
        return false;
    }
    if (pipe2(terminal.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(terminal.ttyFd);
        terminal.ttyFd = -1;
        consoleWrite("MERIDOX kann das Terminal nicht einrichten.\r\n"_cp);
        return false;
    }
    installSignals();
    if (!openScreen()) {
        closeScreen();
        close(terminal.ttyFd);
        terminal.ttyFd = -1;
        consoleWrite("MERIDOX kennt dieses Terminal nicht (TERM prüfen).\r\n"_cp);
        return false;
    }
    terminal.raw = terminal.original;
    cfmakeraw(&terminal.raw);
    terminal.raw.c_cc[VMIN] = 0;
    terminal.raw.c_cc[VTIME] = 0;
    enterRawMode();
    terminal.started = true;
    terminal.startTime = steadyMilliseconds();
    writeToTerminal(modesOnSequence(terminal.modes));
    static bool exitHook = false;
    if (!exitHook) {
        std::atexit(hostStop);
        exitHook = true;
    }
    const bool colour = terminal.colourLevel > 0;
    resetVideoBios(terminal.height < 24 ? 24 : terminal.height, colour);
    terminal.tooSmall = terminal.width < ScreenColumns || terminal.height < 24;
    resetConsoleInput();
    resetMouse();
    return true;
}

void hostStop() {
    if (!terminal.started) return;
    terminal.started = false;
    for (int port = 0; port < 2; ++port) printerPortClose(port);
    if (terminal.mouseOn) writeToTerminal(terminal.modes.mouseOff);
    terminal.mouseOn = false;
    closeScreen();
    writeToTerminal(modesOffSequence(terminal.modes));
    tcsetattr(terminal.ttyFd, TCSAFLUSH, &terminal.original);
    close(terminal.ttyFd);
    terminal.ttyFd = -1;
}

namespace {

void writeConsoleTo(int fd, std::string_view text) {
    const std::string utf8 = cp437ToUtf8(text);
    size_t done = 0;
    while (done < utf8.size()) {
        const ssize_t n = write(fd, utf8.data() + done, utf8.size() - done);
        if (n > 0) done += size_t(n);
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
}

}  // namespace

void consoleWrite(std::string_view text) { writeConsoleTo(STDOUT_FILENO, text); }

void consoleWriteError(std::string_view text) { writeConsoleTo(STDERR_FILENO, text); }

void presentScreen() {
    if (!terminal.started) return;
    serviceSignals();
    if (!presentNow()) return;
    // The editor goes on with work over the whole text: first the CPU is
    // left for a moment, so that the pseudo-terminal's side delivers the
    // update at once rather than behind that work. A key ends the pause.
    pollfd fd{terminal.ttyFd, POLLIN, 0};
    const timespec pause{0, HandOverPause};
    ppoll(&fd, 1, &pause, nullptr);
}

bool consoleKeyPressed() {
    if (!terminal.started) return false;
    serviceSignals();
    if (keyDeliverable()) return true;
    if (steadyMicroseconds() - terminal.lastPoll < PollInterval) return false;
    pumpInput(0);
    serviceSignals();
    if (keyDeliverable()) return true;
    if (steadyMilliseconds() - terminal.lastPresent >= PresentInterval) presentNow();
    return false;
}

void waitForInput(int milliseconds) {
    if (!terminal.started) return;
    serviceSignals();
    pumpInput(0);
    serviceSignals();
    if (inputDeliverable() || takeMouseEvent()) return;
    presentNow();
    const int64_t deadline = milliseconds < 0 ? -1 : steadyMilliseconds() + milliseconds;
    while (true) {
        int timeout = -1;
        if (deadline >= 0) timeout = int(std::max<int64_t>(0, deadline - steadyMilliseconds()));
        const int escape = decoderTimeout(consoleInput.decoder, steadyMilliseconds(), consoleInput.escapeDelay);
        if (escape >= 0 && (timeout < 0 || escape < timeout)) timeout = escape;
        const bool wasResized = videoBios.resized;
        pumpInput(timeout);
        serviceSignals();
        if (inputDeliverable() || takeMouseEvent()) return;
        if (videoBios.resized && !wasResized) {
            presentNow();
            return;  // the editor refits and redraws before it waits again
        }
        if (deadline >= 0 && steadyMilliseconds() >= deadline) return;
    }
}

void delayMilliseconds(int ms) {
    if (ms > 0) waitForInput(ms);
}

int64_t clockMilliseconds() { return steadyMilliseconds() - terminal.startTime; }

void printerInterrupt(Registers& r) {
    const int port = r.dx;
    switch (r.ah()) {
    case 0x00: r.setAh(printerPortWrite(port, r.al())); break;
    case 0x01:
    case 0x02: r.setAh(printerPortStatus(port)); break;
    default: break;
    }
}

void printerClose(int port) { printerPortClose(port); }

bool printerIsCommand(int port) { return printerTargetIsCommand(port); }

bool printerDrained(int port) { return printerPortDrain(port); }

void mouseReporting(bool on) {
    mouse.reporting = on;
    if (!terminal.started || on == terminal.mouseOn) return;
    terminal.mouseOn = on;
    writeToTerminal(on ? terminal.modes.mouseOn : terminal.modes.mouseOff);
}

void soundTone(int, int) {
    if (terminal.started) ringBell();
}

namespace {

// One key, in raw mode so that it needs no Enter.
void waitOneKey() {
    if (terminal.ttyFd < 0) return;
    tcsetattr(terminal.ttyFd, TCSAFLUSH, &terminal.raw);
    pollfd pfd{terminal.ttyFd, POLLIN, 0};
    while (poll(&pfd, 1, -1) < 0 && errno == EINTR && !terminalSignal) {}
    char buffer[64];
    [[maybe_unused]] ssize_t n = read(terminal.ttyFd, buffer, sizeof buffer);
}

}  // namespace

int executeProgram(const ProgramRun& run, int& exitCode) {
    exitCode = 0;
    const bool mouseWas = terminal.mouseOn;
    if (terminal.started) {
        if (mouseWas) writeToTerminal(terminal.modes.mouseOff);
        terminal.mouseOn = false;
        suspendScreen();
        writeToTerminal(modesOffSequence(terminal.modes));
        tcsetattr(terminal.ttyFd, TCSAFLUSH, &terminal.original);
        terminal.handedOver = true;
    }
    if (run.clearScreen) writeToTerminal("\033[H\033[2J");
    consoleWrite(run.before);
    struct sigaction ignore {
    }, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    SpawnRequest request;
    request.arguments = interpreterArguments(run.command);
    request.inputFd = request.outputFd = request.errorFd = terminal.ttyFd;
    request.environment = run.environment;
    pid_t pid = -1;
    const int rc = spawnProcess(request, pid);
    if (rc == 0) exitCode = waitForProcess(pid);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    if (!run.pauseText.empty() && (rc != 0 || !run.command.empty())) {
        consoleWrite(run.pauseText);
        waitOneKey();
    }
    if (terminal.started) {
        terminal.handedOver = false;
        enterRawMode();
        resumeScreen();
        writeToTerminal(modesOnSequence(terminal.modes));
        refitScreen();
        if (mouseWas) mouseReporting(true);
    }
    return rc == 0 ? DosOk : DosFileNotFound;
}

int executeProgram(std::string_view command, int& exitCode, std::string_view before, std::string_view pauseText) {
    return executeProgram(ProgramRun{command, before, pauseText, false, {}}, exitCode);
}

int executeProgram(std::string_view command, int& exitCode) { return executeProgram(command, exitCode, {}, {}); }

}  // namespace meridox

// The headless backend: the screen is the video memory, keys come from the
// test, the clock is stepped, printers write to memory.
#include "platform/headless/headless.h"
#include "platform/cp437.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>

#include "platform/consoleInput.h"
#include "platform/dos.h"
#include "platform/dosFind.h"
#include "platform/fileSaving.h"
#include "platform/hostFaults.h"
#include "platform/host.h"
#include "platform/hostNames.h"
#include "platform/mouseDriver.h"
#include "platform/printerPorts.h"
#include "platform/spawn.h"
#include "platform/videoBios.h"

namespace meridox {

namespace {

struct HeadlessState {
    int64_t clock = 0;                                                 // the machine's milliseconds; waits step it
    std::string console;                                               // what was written to the console
    std::string consoleErrors;                                         // what consoleWriteError wrote
    std::array<std::string, 2> printed;                                // what each printer port received
    std::array<uint8_t, 2> printerStatus{PrinterReady, PrinterReady};  // what each port answers; tests set it
    HeadlessHook idleHook = nullptr;  // called when the editor waits for a key; tests set it
    void (*stopHook)(int) = nullptr;  // called instead of ending the process; tests set it
    bool emergencyRequested = false;  // a test asked for the SIGTERM path
    int beeps = 0;                    // tones sounded
    int pollsBeforeKeys = 0;          // polls until the delayed keys arrive
    std::string delayedKeys;          // keys a test holds back for that many polls
};
HeadlessState headless;

// The emergency request: the editor's handler, then the stop hook.
void serviceEmergency() {
    if (!headless.emergencyRequested) return;
    headless.emergencyRequested = false;
    runEmergencyHandler();
    if (headless.stopHook) headless.stopHook(128 + 15);
}

// The key that ends a pause after a program.
void waitOneKey() {
    if (consoleInput.keys.empty() && headless.idleHook) headless.idleHook();
    if (consoleInput.keys.empty()) return;
    if (consoleReadKey() == 0 && !consoleInput.keys.empty()) consoleReadKey();
}

const uint8_t* cell(int row, int column) {
    return videoMemory() + size_t(((row - 1) * ScreenColumns + (column - 1)) * 2);
}

bool insideScreen(int row, int column) {
    return row >= 1 && row <= MaxScreenRows && column >= 1 && column <= ScreenColumns;
}

}  // namespace

void headlessReset(int rows, bool colour) {
    const HeadlessHook idle = headless.idleHook;
    const auto stop = headless.stopHook;
    headless = HeadlessState{};
    headless.idleHook = idle;
    headless.stopHook = stop;
    resetVideoBios(rows, colour);
    resetConsoleInput();
    consoleInput.escapeDelay = DefaultEscapeDelay;
    mouse.reporting = false;
    resetMouse();
    resetFileServices();
    prepareFileServices();
    resetHostFaults();
    resetPrinterPorts();
}

void headlessPushKeys(std::string_view biosBytes) {
    for (char c : biosBytes) consoleInput.keys.push_back(uint8_t(c));
}

size_t headlessKeysLeft() { return consoleInput.keys.size(); }

void headlessPushKeysAfterPolls(int polls, std::string_view biosBytes) {
    headless.pollsBeforeKeys = polls;
    headless.delayedKeys = std::string(biosBytes);
}

void headlessTypeTerminalBytes(std::string_view terminalBytes) {
    headless.beeps += feedTerminalInput(terminalBytes, headless.clock);
    headless.beeps += feedTerminalInput({}, headless.clock + consoleInput.escapeDelay);
}

void headlessSetIdleHook(HeadlessHook hook) { headless.idleHook = hook; }

std::string headlessScreenRow(int row) {
    std::string out;
    if (row < 1 || row > MaxScreenRows) return out;
    out.reserve(ScreenColumns);
    for (int c = 1; c <= ScreenColumns; ++c) out.push_back(char(cell(row, c)[0]));
    return out;
}

std::string headlessShownRow(int row) {
    std::string out;
    if (row < 1 || row > MaxScreenRows) return out;
    for (int c = 0; c < ScreenColumns; ++c) appendUtf8(out, shownCharacter(size_t((row - 1) * ScreenColumns + c)));
    return out;
}

uint8_t headlessAttribute(int row, int column) { return insideScreen(row, column) ? cell(row, column)[1] : 0; }
int headlessCursorRow() { return cursorRow() + 1; }
int headlessCursorColumn() { return cursorColumn() + 1; }
uint16_t headlessCursorShape() { return cursorShape(); }
bool headlessCursorVisible() { return !cursorHidden() && cursorRow() < videoBios.rows; }
int headlessScreenRows() { return videoBios.rows; }
std::string headlessConsoleOutput() { return headless.console; }
std::string headlessConsoleErrors() { return headless.consoleErrors; }

std::string headlessPrinterOutput(int port) {
    return port == 0 || port == 1 ? headless.printed[size_t(port)] : std::string();
}

void headlessSetPrinterStatus(int port, uint8_t status) {
    if (port == 0 || port == 1) headless.printerStatus[size_t(port)] = status;
}

void headlessAdvanceClock(int64_t ms) {
    if (ms > 0) headless.clock += ms;
}

void headlessResize(int rows) {
    videoTerminalResized(rows);
    videoBios.resized = true;  // any change of size, as SIGWINCH reports it
}
void headlessRequestEmergency() { headless.emergencyRequested = true; }
void headlessSetStopHook(void (*hook)(int exitCode)) { headless.stopHook = hook; }
bool headlessMouseReporting() { return mouse.reporting; }
int headlessBeeps() { return headless.beeps; }

// --- the backend's side of host.h -------------------------------------------

bool hostStart(int, char**) { return true; }
void hostStop() {}

void consoleWrite(std::string_view text) { headless.console += text; }
void consoleWriteError(std::string_view text) { headless.consoleErrors += text; }

void presentScreen() {}

bool consoleKeyPressed() {
    serviceEmergency();
    if (!headless.delayedKeys.empty() && --headless.pollsBeforeKeys <= 0) {
        headlessPushKeys(headless.delayedKeys);
        headless.delayedKeys.clear();
    }
    return consoleKeyAhead();
}

void waitForInput(int milliseconds) {
    serviceEmergency();
    if (consoleKeyAhead() || consolePasteWaiting() || takeMouseEvent()) return;
    if (milliseconds >= 0) {
        headless.clock += milliseconds;
        return;
    }
    if (!headless.idleHook) throw HeadlessOutOfKeys();
    headless.idleHook();
    serviceEmergency();
}

void delayMilliseconds(int ms) {
    if (consoleInput.keys.empty() && ms > 0) headless.clock += ms;
}

int64_t clockMilliseconds() { return headless.clock; }

// A port named by MERIDOX_LPTn goes to that real target, as on a terminal;
// the others are captured in memory.
bool realPrinter(int port) { return printerTargetConfigured(port); }

void printerInterrupt(Registers& r) {
    const int port = r.dx;
    if (realPrinter(port)) {
        if (r.ah() == 0x00) r.setAh(printerPortWrite(port, r.al()));
        else r.setAh(printerPortStatus(port));
        return;
    }
    if (port != 0 && port != 1) {
        r.setAh(PrinterNotReady);
        return;
    }
    const uint8_t status = headless.printerStatus[size_t(port)];
    if (r.ah() == 0x00 && !(status & 0x28)) headless.printed[size_t(port)].push_back(char(r.al()));
    r.setAh(status);
}

void printerClose(int port) {
    if (realPrinter(port)) printerPortClose(port);
}

bool printerIsCommand(int port) { return realPrinter(port) && printerTargetIsCommand(port); }

bool printerDrained(int port) { return !realPrinter(port) || printerPortDrain(port); }

void mouseReporting(bool on) { mouse.reporting = on; }

void soundTone(int, int) { ++headless.beeps; }

// Runs the command for real; its output lands in the console capture (a
// cleared screen as a form feed).
int executeProgram(const ProgramRun& run, int& exitCode) {
    exitCode = 0;
    if (run.clearScreen) headless.console += '\f';
    headless.console += run.before;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return DosInsufficientMemory;
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    SpawnRequest request;
    request.arguments = interpreterArguments(run.command);
    request.inputFd = devNull;
    request.outputFd = fds[1];
    request.errorFd = fds[1];
    request.environment = run.environment;
    pid_t pid = -1;
    const int rc = spawnProcess(request, pid);
    close(fds[1]);
    if (devNull >= 0) close(devNull);
    if (rc != 0) {
        close(fds[0]);
        if (!run.pauseText.empty()) {
            headless.console += run.pauseText;
            waitOneKey();
        }
        return DosFileNotFound;
    }
    std::string output;
    char buffer[4096];
    while (true) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) output.append(buffer, size_t(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
    close(fds[0]);
    exitCode = waitForProcess(pid);
    headless.console += cp437FromUtf8(output);
    if (!run.pauseText.empty() && !run.command.empty()) {
        headless.console += run.pauseText;
        waitOneKey();
    }
    return DosOk;
}

int executeProgram(std::string_view command, int& exitCode, std::string_view before, std::string_view pauseText) {
    return executeProgram(ProgramRun{command, before, pauseText, false, {}}, exitCode);
}

int executeProgram(std::string_view command, int& exitCode) { return executeProgram(command, exitCode, {}, {}); }

}  // namespace meridox

// Control of the headless machine for tests: keys from a script, the
// screen read back from video memory, a stepped clock, printer captures.
// Rows and columns here are 1-based, as the editor counts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace meridox {

// A fresh machine on a host screen of that height: blank video memory in
// mode 3 (mode 7 without colour), BIOS data area, cursor, empty key queue,
// clock at 0, console and printer captures empty, printers ready, mouse
// reporting off. The hooks are kept.
void headlessReset(int rows = 25, bool colour = true);

// Bytes exactly as consoleReadKey delivers them (00h + scan code for
// extended keys).
void headlessPushKeys(std::string_view biosBytes);
size_t headlessKeysLeft();
// The keys arrive at the polls-th look at the keyboard from now, as keys
// typed while the editor works: interruptible work can be cut at a chosen
// place.
void headlessPushKeysAfterPolls(int polls, std::string_view biosBytes);
// Bytes as a terminal would send them, through the real key decoder (mouse
// reports included); a lone ESC is completed at once.
void headlessTypeTerminalBytes(std::string_view terminalBytes);

// waitForInput(-1) with no key left calls the idle hook (the harness
// blocks there until it has more keys, or throws to stop the editor).
using HeadlessHook = void (*)();
void headlessSetIdleHook(HeadlessHook hook);
// Without a hook the script has simply run out: waitForInput(-1) throws
// this, so that the test fails (and the next one runs) instead of hanging.
struct HeadlessOutOfKeys : std::runtime_error {
    HeadlessOutOfKeys() : std::runtime_error("headless: the editor waits for a key and the script has none left") {}
};

// The screen.
std::string headlessScreenRow(int row);  // 80 characters, code page 437
// The row as the terminal shows it (text rows through their tables), UTF-8.
std::string headlessShownRow(int row);
uint8_t headlessAttribute(int row, int column);
int headlessCursorRow();
int headlessCursorColumn();
uint16_t headlessCursorShape();
bool headlessCursorVisible();
int headlessScreenRows();

// Console output (consoleWrite, and what a program run by executeProgram
// printed, turned into code page 437).
std::string headlessConsoleOutput();
// What consoleWriteError wrote, in code page 437.
std::string headlessConsoleErrors();

// Printers: what each port received, and the status it answers (default
// 90h; with bit 3 or 5 set the port takes no bytes). A port whose
// MERIDOX_LPTn is set goes to that real target instead, as on a terminal.
std::string headlessPrinterOutput(int port);
void headlessSetPrinterStatus(int port, uint8_t status);

void headlessAdvanceClock(int64_t ms);
// The host screen changes height, as after SIGWINCH.
void headlessResize(int rows);

// As SIGTERM: the next consoleKeyPressed or waitForInput runs the editor's
// emergency handler, then calls the stop hook with the exit code (143).
void headlessRequestEmergency();
void headlessSetStopHook(void (*hook)(int exitCode));

// Whether mouse reporting is on, and how often the editor beeped.
bool headlessMouseReporting();
int headlessBeeps();

}  // namespace meridox

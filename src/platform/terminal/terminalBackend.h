// Internal to the terminal backend: its state, the signals it caught and
// the raw output to the terminal.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <string>

#include "platform/terminal/terminalCapabilities.h"
#include "platform/videoBios.h"

namespace meridox {

struct TerminalState {
    bool started = false;                           // hostStart has set the terminal up
    bool handedOver = false;                        // a program has the terminal
    int ttyFd = -1;                                 // the terminal's file descriptor
    termios original{};                             // the modes found at start
    termios raw{};                                  // the raw modes the editor runs in
    int wakePipe[2] = {-1, -1};                     // written by the signal handlers
    int width = 80, height = 25;                    // the terminal's size
    bool tooSmall = false;                          // the terminal is smaller than the editor needs; the notice shows
    int colourLevel = 0;                            // 0 none, 8, or 16 (256 pairs)
    bool mouseOn = false;                           // the terminal reports the mouse
    int64_t startTime = 0;                          // steady clock, ms
    int64_t lastPresent = 0;                        // when the screen was last sent, steady ms
    int64_t lastPoll = 0;                           // when the terminal was last looked at for keys, steady µs
    bool noticeShown = false;                       // the small-terminal notice is on the screen
    CursorStyle cursorStyle = CursorStyle::Hidden;  // the cursor shape as last sent
    bool cursorStyleSent = false;                   // a shape has been sent at all
    TerminalModes modes;                            // what this terminal takes, from its entry (openScreen)
    std::string undoSequence;                       // puts the terminal's modes back
};
extern TerminalState terminal;

extern volatile sig_atomic_t terminalSignal;   // SIGTERM, SIGHUP, ... waiting
extern volatile sig_atomic_t terminalResized;  // SIGWINCH waiting

int64_t steadyMilliseconds();
int64_t steadyMicroseconds();
void writeToTerminal(const std::string& bytes);

}  // namespace meridox

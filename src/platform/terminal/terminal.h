// Internal to the terminal backend: its state and the screen output that
// the input side calls.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <string>

#include "platform/videoBios.h"

namespace meridox {

struct TerminalState {
    bool started = false;
    bool handedOver = false;       // a program has the terminal
    int ttyFd = -1;
    termios original{};            // the modes found at start
    termios raw{};
    int wakePipe[2] = {-1, -1};    // written by the signal handlers
    int width = 80, height = 25;   // the terminal's size
    bool tooSmall = false;
    int colourLevel = 0;           // 0 none, 8, or 16 (256 pairs)
    bool mouseOn = false;
    int64_t startTime = 0;         // steady clock, ms
    int64_t lastPresent = 0;
    int64_t lastPoll = 0;          // steady clock, µs: the terminal last looked at for keys
    bool noticeShown = false;
    CursorStyle cursorStyle = CursorStyle::Hidden;
    bool cursorStyleSent = false;
    std::string undoSequence;      // puts the terminal's modes back
};
extern TerminalState terminal;

extern volatile sig_atomic_t terminalSignal;   // SIGTERM, SIGHUP, ... waiting
extern volatile sig_atomic_t terminalResized;  // SIGWINCH waiting

int64_t steadyMilliseconds();
int64_t steadyMicroseconds();
void writeToTerminal(const std::string& bytes);

// Screen output, composed by the terminal's description (terminfo).
bool openScreen();   // false: no usable terminal description
void closeScreen();
void suspendScreen();  // before a program gets the terminal
void resumeScreen();   // after it
bool presentNow();  // true when something was sent
void refitScreen();    // after a size change

}  // namespace meridox

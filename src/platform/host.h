// The virtual PC the editor runs on: the BIOS (video, keyboard, printer,
// mouse), the console, the clock and program execution. Nothing above
// src/platform/ knows that it runs on Linux.
//
// Two backends realise the parts that touch the outside world (terminal and
// headless); they are chosen at link time. The BIOS services the two share
// are realised once (videoBios.cpp, mouseDriver.cpp, consoleInput.cpp); the
// file services (dosFiles.h, dosFind.h), the date (dosClock.h) and the
// environment (environment.h) are the real POSIX ones for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace meridox {

// ---------------------------------------------------------------------------
// CPU registers for the BIOS interrupts (10h video, 16h keyboard, 17h
// printer, 33h mouse). Only the general registers are modelled.
struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, es = 0;
    bool carry = false;

    uint8_t al() const { return uint8_t(ax); }
    uint8_t ah() const { return uint8_t(ax >> 8); }
    uint8_t bl() const { return uint8_t(bx); }
    uint8_t bh() const { return uint8_t(bx >> 8); }
    uint8_t cl() const { return uint8_t(cx); }
    uint8_t ch() const { return uint8_t(cx >> 8); }
    uint8_t dl() const { return uint8_t(dx); }
    uint8_t dh() const { return uint8_t(dx >> 8); }
    void setAl(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
    void setAh(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
    void setBl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
    void setBh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
    void setCl(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
    void setCh(uint8_t v) { cx = uint16_t((cx & 0x00FF) | (v << 8)); }
    void setDl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
    void setDh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }
};

// ---------------------------------------------------------------------------
// Start and end of the machine.

// Prepares the backend (terminal modes, signal handling, video memory).
// Returns false when the machine cannot start (no terminal); a German
// reason has then been written to the console.
bool hostStart(int argc, char** argv);
// Puts the terminal back as it was found. Safe to call more than once.
void hostStop();

// Console output before the screen opens and after it closed (DOS write to
// standard output). The text is code page 437; the host converts it.
void consoleWrite(std::string_view text);
// The same on the standard error output (messages about the command line).
void consoleWriteError(std::string_view text);

// ---------------------------------------------------------------------------
// Video: the emulated adapter and its memory.

constexpr int ScreenColumns = 80;
constexpr int MaxScreenRows = 255;

// Text video memory: character byte and attribute byte per cell, row by row,
// 80 columns, MaxScreenRows rows of room (only the current rows are shown).
uint8_t* videoMemory();
// The BIOS data area at 0040:0000 (256 bytes): 17h keyboard flags (bit 7
// Insert, bit 4 Scroll Lock), 84h rows minus one, 87h EGA information.
uint8_t* biosDataArea();
constexpr int BdaKeyboardFlags = 0x17;
constexpr int BdaRowsMinusOne = 0x84;
constexpr int BdaEgaInfo = 0x87;
constexpr uint8_t KbInsertActive = 0x80;
constexpr uint8_t KbScrollLock = 0x10;

// Video BIOS (interrupt 10h): 00h set mode, 01h cursor shape, 02h/03h set
// and read cursor, 06h/07h scroll, 0Fh get mode, 11h fonts, 12h/1Ah/1Ch
// adapter probes; rows, columns and attributes as the BIOS takes them.
void videoInterrupt(Registers& r);
// CGA status port 3DAh (retrace bits); the emulated VGA is always ready.
uint8_t readStatusPort();

// Pushes the changed cells and the cursor to the terminal now (the backend
// also does so whenever the keyboard is polled and nothing is waiting).
void presentScreen();

// Called by the editor after it has seen a resize, so that the backend may
// drop its notice; returns true once after each change of the terminal's
// size (the emulated BIOS row count may then differ).
bool takeScreenResized();

// ---------------------------------------------------------------------------
// Keyboard (the run time's console routines over BIOS interrupt 16h).

// A key is waiting in the console's own buffer.
bool consoleKeyPressed();
// Reads one key byte; an extended key gives 00h now and its scan code at
// the next call. Only called when consoleKeyPressed() was true.
uint8_t consoleReadKey();
// Bracketed paste: a pasted text is next in the console input (every key
// typed before it has been read; consoleKeyPressed is false until it is
// taken). Its bytes are as the terminal sent them, UTF-8; taking it removes
// it.
bool consolePasteWaiting();
std::string consoleTakePaste();
// Sleeps until a key or a paste is waiting or the time has passed (milliseconds; a
// negative time waits for a key only). Shows the screen before it sleeps.
void waitForInput(int milliseconds);

// ---------------------------------------------------------------------------
// Printer BIOS (interrupt 17h): AH 00h print the character in AL, AH 02h
// status; DX port 0 (LPT1) or 1 (LPT2). Status in AH: bit 7 not busy,
// bit 5 out of paper, bit 3 I/O error, bit 0 time-out.
void printerInterrupt(Registers& r);
// Ends the job on a port: the output is handed to the spooler.
void printerClose(int port);
// The port's target is a command (a print spooler) rather than a device or
// a file: it takes text, not printer codes.
bool printerIsCommand(int port);
// Hands the bytes the port still holds to its target as far as it takes
// them now, without waiting; true when none are left.
bool printerDrained(int port);

// Mouse driver (interrupt 33h): 00h reset, 03h position and buttons,
// 04h set position, 05h press information. Reporting is on only while
// mouseReporting(true).
void mouseInterrupt(Registers& r);
void mouseReporting(bool on);

// A tone: a terminal has only its bell, whatever the pitch and length.
void soundTone(int hertz, int milliseconds);

// ---------------------------------------------------------------------------
// Clock.
// Monotonic milliseconds since the machine started.
int64_t clockMilliseconds();
// Waits; returns early when a key arrives.
void delayMilliseconds(int ms);

// ---------------------------------------------------------------------------
// Program execution and signals.

// Runs a command with the command interpreter (COMSPEC, SHELL, /bin/sh);
// an empty command starts it interactively. The terminal is handed back in
// the state found at start and taken again afterwards. Returns the DOS
// error code of the start (0 = the command ran).
int executeProgram(std::string_view command, int& exitCode);
// The same, with console texts (code page 437) around the program while the
// terminal is handed back: before is written first; pauseText, when not
// empty, is written after a command (not after an interactive shell) or
// after a failed start, and then one key is awaited.
int executeProgram(std::string_view command, int& exitCode, std::string_view before, std::string_view pauseText);
// Everything a run may ask for.
struct ProgramRun {
    std::string_view command;    // empty: the interpreter interactively
    std::string_view before;     // written first (code page 437)
    std::string_view pauseText;  // see above
    bool clearScreen = false;    // the screen cleared before `before`
    // Variables set for the program on top of the editor's environment.
    std::vector<std::pair<std::string, std::string>> environment;
};
int executeProgram(const ProgramRun& run, int& exitCode);

// The editor's answer to SIGHUP and SIGTERM: called once, outside signal
// context, at the next keyboard poll or wait; the backend then ends the
// process with the terminal restored.
using EmergencyHandler = void (*)();
void setEmergencyHandler(EmergencyHandler handler);

}  // namespace meridox

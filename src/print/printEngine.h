// The background print engine: copies a file from disk to a printer port or
// an output file while the user goes on editing. It runs only inside
// printSlice, which the idle pass and the waiting loops call. With
// formatting on it lays out pages: dot commands, header and footer blocks,
// page offsets and numbers, font codes translated into the driver's codes,
// the page range and single sheets.
//
// All output passes through one place: bytes come from a last-in,
// first-out code stack, which has priority, or from the file. Everything
// the engine inserts (codes, blank lines, blocks, offsets, a byte put back)
// is pushed onto that stack.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "print/driverFormat.h"
#include "print/printLayout.h"
#include "print/spoolerText.h"

namespace meridox {

constexpr int PrintReadBlock = 512;
constexpr int CodeStackSize = 1024;
constexpr int PrintOutputBlock = 4096;
// printSlice's count for "until a key waits or the job ends".
constexpr int PrintUntilKey = 32767;
constexpr int PortSliceSize = 4;
constexpr int FileSliceSize = 32;

// The questions of the engine: message PrinterErrorFirst + kind.
enum class PrinterError : int {
    ReadError = 0,
    OutOfPaper = 1,
    NotReady = 2,
    NotResponding = 3,
    WriteError = 4,
    StackOverflow = 5,
};

struct PrintJob {
    int printSliceSize = PortSliceSize;                    // characters per ordinary slice
    std::array<uint8_t, PrintReadBlock + 1> readBuffer{};  // cells 1..512 of the print file
    int readCount = 0;                                     // bytes in readBuffer
    int readPos = 1;                                       // next byte, from 1; 0 once the end was met
    std::array<uint8_t, CodeStackSize> codeStack{};
    int stackDepth = 0;
    std::array<uint8_t, DriverCodePairs> requestedAttributes{};  // switched on by the codes pushed so far
    std::array<uint8_t, DriverCodePairs> printerAttributes{};    // on at the printer (taken when the stack empties)
    bool sendingInitCodes = false;                               // the initialisation codes go out raw
    bool headerDue = true;    // the next character starts a page without its header block
    bool footerDue = true;    // the page's footer block has not been queued
    bool atLineStart = true;  // the next character starts a line
    int column = 1;           // place in the line: 1 after a line end
    bool endReached = false;  // the end of the file was met: no page after it
    bool fromFile = false;    // the last character came from the file, not the stack
    PrintLayout layout;       // the page being printed
    FileHandle printFile = NoFile;
    FileHandle outputFile = NoFile;
    std::array<uint8_t, PrintOutputBlock> outputBytes{};  // waiting for the output file
    int outputCount = 0;
    std::string portBytes;  // waiting for the printer port
    SpoolerText spooler;    // plain text for a spooler
};
extern PrintJob printJob;

void resetPrintEngine();

// A print job is running (the status line shows the print mark).
bool printingActive();
// Opens the print file and the output and queues the initialisation code;
// false (the DOS error shown) when a file could not be opened. The caller
// then sets the job running.
bool startPrintJob();
// Prints up to maxChars characters; PrintUntilKey prints until a key waits
// or the job ends. Stops early when a key waits. False when the job ended
// or waits for the printer (busy, or still taking the last bytes), so that
// the caller may sleep before the next slice.
bool printSlice(int maxChars);
// The characters per slice of the running job: 4 to a port, 32 to a file.
int printSliceSize();
// Ends the job and closes its files.
void stopPrinting();

}  // namespace meridox

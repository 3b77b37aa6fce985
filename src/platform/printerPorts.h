// The printer ports on the host: LPT1 and LPT2 are the targets named by
// MERIDOX_LPT1 / MERIDOX_LPT2: "|command" pipes into the command (default
// "|lp"), anything else is a path (a printer device or a file, appended to).
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace meridox {

constexpr uint8_t PrinterReady = 0x90;     // not busy, selected
constexpr uint8_t PrinterBusy = 0x10;      // selected, busy, no error
constexpr uint8_t PrinterNotReady = 0x08;  // I/O error
constexpr uint8_t PrinterTimeOut = 0x01;

struct PrinterPort {
    int fd = -1;
    pid_t child = -1;     // the command reading the pipe
    bool failed = false;  // the command died or a write failed: not ready until the job ends
    std::string pending;  // bytes the target has not taken yet
};

struct PrinterPortsState {
    std::array<PrinterPort, 2> ports;  // LPT1 and LPT2
    std::vector<pid_t> finishing;      // ended jobs whose command has not exited yet
};
extern PrinterPortsState printerPorts;

// Ends every job (without waiting for the commands).
void resetPrinterPorts();

// The target of a port: MERIDOX_LPTn or "|lp".
std::string printerTarget(int port);
// MERIDOX_LPTn is set for the port.
bool printerTargetConfigured(int port);
// The target is a command ("|...").
bool printerTargetIsCommand(int port);

// Interrupt 17h on the real targets: status (02h), print a byte (00h).
// Bytes are handed on in blocks; a target that cannot take a full block
// now (a full pipe) makes the port busy, without waiting, and a target that
// cannot be opened or started, or fails a write, makes it not ready.
uint8_t printerPortStatus(int port);
uint8_t printerPortWrite(int port, uint8_t byte);
// Hands on what waits without waiting; true when nothing is left (or the
// target is gone, so nothing can be).
bool printerPortDrain(int port);
// Ends the job: remaining bytes are delivered (a bounded wait), the pipe is
// closed and the command reaped when it has finished.
void printerPortClose(int port);

// Bytes are handed to the target in blocks of this size; that many still
// waiting make the port busy.
constexpr size_t PrinterBufferLimit = 512;

}  // namespace meridox

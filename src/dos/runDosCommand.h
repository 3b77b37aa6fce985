// Running one command or an interactive shell through the host's command
// interpreter while the terminal is handed back.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

// The pause after a command and after a failed start.
inline constexpr std::string_view PressAnyKeyText = "\r\nPress any key to continue...";
// Set in the shell's environment, so that a prompt can show where it runs.
inline constexpr std::string_view ShellMarkerVariable = "MERIDOX_SHELL";

// The two lines shown before the shell starts: the free memory and how to
// come back.
std::string shellNotice();

// Runs the command (the shell when it is empty) on a cleared screen; the
// output stays until a key. Returns 0, or the DOS error code of a start
// that failed.
int runDosCommand(std::string_view command);

}  // namespace meridox

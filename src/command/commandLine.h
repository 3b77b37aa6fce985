// The command line: options first (help, version), then the names of the
// files to open, each perhaps after "+N" or "+".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace meridox {

enum class CommandLineAction : uint8_t {
    Edit,           // start the editor on the names
    ShowHelp,       // -h, --help
    ShowVersion,    // -V, --version
    UnknownOption,  // anything else that starts with "-"
};

struct CommandLine {
    CommandLineAction action = CommandLineAction::Edit;  // the first option decides
    std::vector<std::string> names;                      // file names and "+N" in host bytes, in order
    std::string unknownOption;                           // the option that was not understood
};

// Reads argv[1..argc). "--" ends the options: every argument after it is a
// name, so that "-x" can be opened; one that starts with "+" is then passed
// as "./+..." so that it is no line number either.
CommandLine parseCommandLine(int argc, char** argv);

// Writes the help, the version or the error for an action other than Edit
// and returns the exit code: 0, or 2 for an unknown option.
int answerCommandLine(const CommandLine& line);

}  // namespace meridox

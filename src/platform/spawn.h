// Starting host programs: the command interpreter and printer commands.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace meridox {

struct SpawnRequest {
    std::vector<std::string> arguments;  // arguments[0] is the program
    int inputFd = -1;                    // -1: inherit; otherwise becomes 0
    int outputFd = -1;                   // becomes 1
    int errorFd = -1;                    // becomes 2
    // Set on top of the editor's environment (replacing a variable of the
    // same name).
    std::vector<std::pair<std::string, std::string>> environment;
};

// The child starts with default signal dispositions and an empty signal
// mask. Returns 0 or the host error of the start (the program not found).
int spawnProcess(const SpawnRequest& request, pid_t& pid);

// Waits for the child; its exit code, or 128 + signal.
int waitForProcess(pid_t pid);

// "interpreter -c command", or the interpreter alone for an empty command.
std::vector<std::string> interpreterArguments(std::string_view command);

}  // namespace meridox

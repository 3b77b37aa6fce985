// Host environment services shared by both backends.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

std::string getEnvironment(std::string_view name);  // "" when unset
std::string programPath();                          // the program file, absolute
// The program's home directory (help, macros, driver, configuration),
// ending in "/".
std::string homeDirectoryPath();
struct DosVersion {
    int major, minor;
};
DosVersion dosVersion();

// The command interpreter: COMSPEC, else SHELL, else /bin/sh (host bytes).
std::string commandInterpreter();

// The program's directory (host bytes, ending in "/"), from /proc/self/exe.
std::string programDirectoryHost();

// The home directory in host bytes, ending in "/"; true in isConfigFolder
// when it is the per-user configuration folder (created on first save).
std::string homeDirectoryHost(bool* isConfigFolder = nullptr);

}  // namespace meridox

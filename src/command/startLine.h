// "+N" and "+" before a name on the command line: the file opens at line N,
// or at the end of its text for "+".
#pragma once

#include <string>
#include <string_view>

namespace meridox {

// "+" alone or "+" followed by digits only; anything else is a name.
bool isStartLineArgument(std::string_view argument);
// The keys that take the cursor there once the file is open: the go-to-line
// command with N, or the end-of-text command; empty when the key table
// gives that command no keys.
std::string startLineKeys(std::string_view argument);

}  // namespace meridox

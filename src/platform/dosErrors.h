// Host error numbers turned into DOS result codes.
#pragma once

#include <string>

namespace meridox {

// What the failing call was doing: a missing name is "file not found" or
// "path not found" depending on whether its directory exists; a read fault
// has a message of its own.
enum class FileCall { Name, Read, Write, Other };

int dosErrorOf(int hostError, FileCall call, const std::string& hostPath = {});

}  // namespace meridox

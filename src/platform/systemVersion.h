// What the information screen shows in place of the DOS version: the name
// and release of the running kernel.
#pragma once

#include <string>

namespace meridox {

// "Linux 6.1.0-18-amd64" in code page 437; empty when the host does not
// tell.
std::string hostSystemVersion();

}  // namespace meridox

// The program's name, version and licence, as --version and the
// information screen show them. The version is the build's project version.
#pragma once

#include <string_view>

namespace meridox {

std::string_view programVersion();  // "0.9.0"
std::string_view programLicence();  // "MIT"

}  // namespace meridox

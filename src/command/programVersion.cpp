/*
 * Returns the build's version and the licence name as views of constant text.
 */
#include "command/programVersion.h"

#ifndef MERIDOX_VERSION
#error "MERIDOX_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace meridox {

std::string_view programVersion() { return MERIDOX_VERSION; }

std::string_view programLicence() { return "MIT"; }

}  // namespace meridox

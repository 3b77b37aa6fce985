// The program's own files (help, macros, printer driver, configuration) in
// its home directory. Names are code page 437 like every editor name; on
// disk they are matched without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

// The path of an existing file of that name in the home directory; with
// alsoDataFolders (help file, default printer driver) also beside the
// program file and in the install's share/meridox folder. When none exists:
// the home directory + name.
std::string findHomeFile(std::string_view name, bool alsoDataFolders);

// Whether findHomeFile finds an existing file (asked without a message, so
// that a home directory not made yet is no error at start).
bool homeFileExists(std::string_view name, bool alsoDataFolders);

// The path to write the file to: the existing spelling in the home
// directory when there is one, else home + name. Creates the per-user
// configuration folder when the home directory is that folder.
std::string homeFileForWriting(std::string_view name);

}  // namespace meridox

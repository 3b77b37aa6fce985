// The file pick list: the names matching a mask in a framed box, sorted,
// scrolled with the cursor keys, with a jump to a typed first letter; as a
// chooser it returns the picked file's full name, as a display it only
// lets the user look. Command 128 shows the files of a mask.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/dosFind.h"

namespace meridox {

// Which entries are listed: ordinary files, or directories.
enum class PickKind : uint8_t { Files = 0, Directories = AttrDirectory };

struct PickListState {
    std::string lastMask;  // the mask of command 128, offered again; set by setFileMask
};
extern PickListState pickList;

void resetPickListState();

// mask: a path that may end in a wildcard name, a directory, or nothing.
// statusMessage is shown on the message line while the list is up. The
// result is the chosen full name, or empty (Esc, nothing chosen, display).
std::string pickFile(std::string_view mask, int statusMessage, PickKind kind, bool choose);

void setFileMask();  // 128

}  // namespace meridox

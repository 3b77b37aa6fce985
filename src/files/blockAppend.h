// A block appended to a file that is there already goes out in the file's
// encoding, so that the file stays in one: a UTF-8 file takes it in UTF-8,
// a code page 437 (or any other byte) file in code page 437, an ASCII file
// in the kind of the block's text.
#pragma once

#include <string_view>

#include "core/cellTable.h"
#include "files/textWriter.h"

namespace meridox {

struct Window;

// kind starts as the block's text's and becomes what the file takes;
// translation then holds the cells the block's turn into. False (message
// shown) when the file's encoding cannot hold a character of the block.
bool kindForAppend(std::string_view name, const Window* holder, TextKind& kind, CellTranslation& translation);

}  // namespace meridox

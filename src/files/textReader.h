// Reading text files into the line store: DOS and Unix line ends, UTF-8
// texts held in code page 437 cells, a whole file or one inserted at the
// cursor.
#pragma once

#include <string_view>

namespace meridox {

// Loads the file into the current window's text (insert: at the cursor,
// the block marking what came in).
void readTextFile(std::string_view name, bool insert);
// A directory (message 5) or a device (message 34) is never read as a
// text; true when the name was refused.
bool refusedAsText(std::string_view name);

}  // namespace meridox

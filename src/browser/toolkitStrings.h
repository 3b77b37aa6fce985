// The toolkit's small string operations.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

// The text left-aligned in a field of that width, the rest filled; a longer
// text is cut.
std::string fitLeftAligned(std::string_view text, int width, char fill);
// The text right-aligned in the field; a longer text is cut to its first
// width characters.
std::string fitRightAligned(std::string_view text, int width, char fill);
// Letters a to z in upper case.
std::string asciiUpperCase(std::string_view text);
// 1-based position of the last occurrence, 0 if none.
int lastPos(char character, std::string_view text);

}  // namespace meridox

/*
 * Pads, cuts, upcases and searches short strings without changing the caller's text; widths count
 * bytes, and positions count from 1 so that 0 can mean not found.
 */
#include "browser/toolkitStrings.h"

#include <algorithm>

#include "search/strings.h"

namespace meridox {

std::string fitLeftAligned(std::string_view text, int width, char fill) {
    // This test also keeps a negative width from becoming a huge size_t in the casts below.
    if (width <= 0) return {};
    std::string field(text.substr(0, std::min(text.size(), size_t(width))));
    field.resize(size_t(width), fill);
    return field;
}

std::string fitRightAligned(std::string_view text, int width, char fill) {
    if (width <= 0) return {};
    if (text.size() >= size_t(width)) return std::string(text.substr(0, size_t(width)));
    // "42" in width 5 with fill ' ' gets 5 - 2 = 3 blanks in front; the return above keeps this
    // subtraction from wrapping.
    return std::string(size_t(width) - text.size(), fill) + std::string(text);
}

std::string asciiUpperCase(std::string_view text) {
    std::string out(text);
    upcaseString(out);
    return out;
}

int lastPos(char character, std::string_view text) {
    const size_t at = text.rfind(character);
    // For '.' in "a.b.c" rfind gives 3, so the result is 4.
    return at == std::string_view::npos ? 0 : int(at) + 1;
}

}  // namespace meridox

#include "macro/keySteps.h"

#include "platform/keyCodes.h"

namespace meridox {

size_t keyLengthAt(std::string_view text, size_t index, bool keyCodeMode) {
    if (index >= text.size()) return 0;
    const bool extended = keyCodeMode && uint8_t(text[index]) == KeyExtended && index + 1 < text.size();
    return extended ? 2 : 1;
}

std::vector<size_t> keyStarts(std::string_view text, bool keyCodeMode) {
    std::vector<size_t> starts;
    findKeyStarts(text, keyCodeMode, starts);
    return starts;
}

void findKeyStarts(std::string_view text, bool keyCodeMode, std::vector<size_t>& starts) {
    starts.clear();
    for (size_t at = 0; at < text.size(); at += keyLengthAt(text, at, keyCodeMode)) starts.push_back(at);
}

}  // namespace meridox

#include "command/startLine.h"

#include "command/commands.h"
#include "command/keyTable.h"

namespace meridox {

namespace {

// More digits than any line number has, and few enough for the prompt.
constexpr size_t MaxLineDigits = 9;

}  // namespace

bool isStartLineArgument(std::string_view argument) {
    if (argument.empty() || argument[0] != '+') return false;
    for (char c : argument.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

std::string startLineKeys(std::string_view argument) {
    std::string_view digits = argument.substr(1);
    if (digits.empty()) return bindingOf(Command::TextEnd, 0);
    const std::string gotoKeys = bindingOf(Command::GotoLine, 0);
    if (gotoKeys.empty()) return {};
    // Without the "+", which the prompt would take as "that many lines on".
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    // A longer number lies beyond any text: the largest the prompt takes.
    const std::string line = digits.size() > MaxLineDigits ? std::string(MaxLineDigits, '9') : std::string(digits);
    return gotoKeys + line + "\r";
}

}  // namespace meridox

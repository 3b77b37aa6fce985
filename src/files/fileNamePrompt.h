// The file-name prompt and the tests a name passes before it is used.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

// Asks for a file name under the prompt message, proposing the name
// remembered for this prompt (and keeping what was given there); the
// default extension is added when asked. "" after Esc or an empty answer.
// The prompt stands under the window, or with its top on `row`.
std::string promptFileName(int promptMessage, std::string& rememberedName, bool addExtension, int row = 0);
bool fileExists(std::string_view name);
bool isDevice(std::string_view name);

}  // namespace meridox

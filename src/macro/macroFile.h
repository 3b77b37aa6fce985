// The macro file: all ten slots with their descriptions.
//
//   offset 0   6, the signature's length
//   offset 1   "MACROS"
//   offset 7   ten slot records, slot 0 first, each:
//              n, n bytes of description (n = 0: none),
//              m, m key bytes of the macro
//
// Nothing follows the ten records. MERIDOX.MAC in the home directory is
// loaded at start.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "macro/macroSlots.h"

namespace meridox {

constexpr std::string_view MacroFileSignature = "\x06MACROS";
constexpr std::string_view StartMacroFileName = "MERIDOX.MAC";
constexpr std::string_view MacroFileExtension = "MAC";
// What a field's length byte can count.
constexpr size_t MacroFileFieldMax = 255;
// The longest file: every description and macro as long as its length
// byte allows.
constexpr size_t MaxMacroFileSize = MacroFileSignature.size() + MacroSlots * 2 * (1 + MacroFileFieldMax);

struct MacroFileContents {
    std::array<std::string, MacroSlots> macroText;
    std::array<std::string, MacroSlots> macroDescription;
};

// The slots as the bytes of a file hold them; false when they are no
// macro file: another signature, cut short, or more than ten records.
bool parseMacroFile(std::string_view bytes, MacroFileContents& contents);
// The file of the slots as they are now.
std::string macroFileImage();

// Reads the file into the slots. A file that is no macro file gives
// message 50, a DOS error its message, too little memory for the
// descriptions message 35; the slots then stay as they were.
bool readMacroFile(std::string_view name);
// The same for the bytes of a file already read.
bool takeMacroFileBytes(std::string_view bytes);
// Writes the slots; an existing file is replaced only after the question
// and only once the new one is written whole.
bool writeMacroFile(std::string_view name);
// MERIDOX.MAC from the home directory, when there is one.
void loadStartMacroFile();

void loadMacroFile();  // 82
void saveMacroFile();  // 83

}  // namespace meridox

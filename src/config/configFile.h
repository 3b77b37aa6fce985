// The configuration file MERIDOX.KFG: a 218-byte image of the settings
// record behind a 146-byte text header, in the program's home directory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "config/settings.h"

namespace meridox {

constexpr size_t ConfigFileSize = 218;
constexpr size_t ConfigHeaderSize = 146;
using ConfigImage = std::array<uint8_t, ConfigFileSize>;

// The name as the editor writes it and as it is looked for; on this host
// either spelling is found, and a save keeps the one that exists.
inline constexpr std::string_view ConfigFileName = "meridox.kfg";
inline constexpr std::string_view ConfigFileLookupName = "MERIDOX.KFG";

struct ConfigFileState {
    bool readFailed = false;  // a file was there but could not be taken
};
extern ConfigFileState configFile;

void resetConfigFile();

// The file image of the given settings.
ConfigImage buildSettingsImage(const Settings& from);
// Takes a file image into `into` when it is one (the size and the fixed
// text of the header match); values the editor's own commands would refuse
// are replaced by their defaults. False, and `into` untouched, otherwise.
bool readSettingsImage(std::span<const uint8_t> image, Settings& into);

// Command::SaveSettings: stores the settings (the current window's ones as the new
// window defaults); message 614 when done, 613 when the file could not be
// written, and then the old file is still there.
bool saveSettings();
// At start, before any window exists: reads the file over the compiled
// defaults. A missing file keeps the defaults silently; any other failure
// keeps them too and is recorded for the start-up to show (message 612).
bool loadSettings();
bool settingsReadFailed();

}  // namespace meridox

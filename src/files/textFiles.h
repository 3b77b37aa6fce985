// The state the file commands share: the transfer buffer, the names last
// given to the prompts, and the hook of the directory browser.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace meridox {

constexpr int TransferBufferSize = 4096;

// The directory browser plugs in here once it is there (start-up sets it):
// it returns the chosen file's full name, "" when nothing was chosen.
using DirectoryBrowser = std::string (*)(std::string_view mask);

struct FileState {
    std::array<uint8_t, TransferBufferSize + 1> transferBuffer{};  // cells 1..4096
    std::string lastEditName;    // the name last given to the open prompts (proposed next time)
    std::string lastInsertName;  // the one last given to the insert prompt
    std::string lastBlockName;   // the one last given to the block-write prompt
    // The directory browser's hook; start-up sets it once there is one.
    DirectoryBrowser browseDirectory = nullptr;
};
extern FileState fileState;

// Remembered names back to empty; the browser stays as start-up set it.
void resetFileState();

}  // namespace meridox

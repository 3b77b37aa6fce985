// Moving text between the line store and files: loading, inserting,
// saving, writing blocks, backups, the file-name prompt and the not-saved
// question.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace meridox {

constexpr int TransferBufferSize = 4096;

// Heap that must stay free while a file's lines are created.
constexpr int LoadReserve = 9998;
// Longest line taken from a file in one piece.
constexpr int ReadPieceMax = 998;
// A fragment at the end of a buffer load starting at or after this index
// is carried over to the next load.
constexpr int CarryThreshold = 3097;

// The directory browser plugs in here once it is there (start-up sets it):
// it returns the chosen file's full name, "" when nothing was chosen.
using DirectoryBrowser = std::string (*)(std::string_view mask);

struct FileState {
    std::array<uint8_t, TransferBufferSize + 1> transferBuffer{};  // cells 1..4096
    std::string lastEditName;
    std::string lastInsertName;
    std::string lastBlockName;
    DirectoryBrowser browseDirectory = nullptr;
};
extern FileState fileState;

// Remembered names back to empty; the browser stays as start-up set it.
void resetFileState();

// The file-name prompt under the window (or with its top on `row`).
std::string promptFileName(int promptMessage, std::string& rememberedName, bool addExtension, int row = 0);
bool fileExists(std::string_view name);
bool isDevice(std::string_view name);
void loadFile(std::string_view name);
void readTextFile(std::string_view name, bool insert);
void writeText(std::string_view name, bool silent);
void writeBlock(std::string_view name, bool exists, bool append);
bool makeBackup(std::string_view name);
bool saveAs();
bool confirmSaveOnClose();
void changeDirectory();

void editOtherFile();
void quitProgram();
void readFileCommand();
void saveText();
void writeBlockCommand();
void saveAllAndQuit();
void saveAndEditOther();
void closeWindowCommand();
void saveAsCommand();

// SIGHUP/SIGTERM: every modified text written beside its file as NAME.SAV.
void emergencySave();

// The backup name of a file: NAME.EXT gives NAME.BAK, NAME gives NAME.BAK.
std::string backupNameOf(std::string_view name);

}  // namespace meridox

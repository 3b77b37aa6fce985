// Moving text between the line store and files: loading, inserting,
// saving, writing blocks, backups, the file-name prompt and the not-saved
// question.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int TransferBufferSize = 4096;

struct FileState {
    std::array<uint8_t, TransferBufferSize + 1> transferBuffer{};  // cells 1..4096
    std::string lastEditName;
    std::string lastInsertName;
    std::string lastBlockName;
};
extern FileState files;

void resetFileState();

std::string promptFileName(int promptMessage, std::string& rememberedName, bool addExtension);
bool fileExists(std::string_view name);
bool isDevice(std::string_view name);
void loadFile(std::string_view name);
void readTextFile(std::string_view name, bool insert);
void writeText(std::string_view name, bool silent);
void writeBlock(std::string_view name, bool exists, bool append);
bool makeBackup(std::string_view name);
bool saveAs();
bool confirmSaveOnClose();
void changeDirectory();       // 127

void editOtherFile();         // 40
void quitProgram();           // 41
void readFileCommand();       // 42
void saveText();              // 43
void writeBlockCommand();     // 44
void saveAllAndQuit();        // 45
void saveAndEditOther();      // 48
void closeWindowCommand();    // 142
void saveAsCommand();         // 151

// SIGHUP/SIGTERM: every modified text written beside its file as NAME.SAV.
void emergencySave();

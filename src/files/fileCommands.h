// The file commands: loading into a window, saving, writing the block,
// the not-saved question, the directory, and the commands that end the
// program.
#pragma once

#include <string_view>

namespace meridox {

void loadFile(std::string_view name);
void writeText(std::string_view name, bool silent);
void writeBlock(std::string_view name, bool exists, bool append);
bool saveAs();
// Asks to save a modified text before its last window closes; false when
// the window must stay.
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

}  // namespace meridox

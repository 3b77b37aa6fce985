// Command 38: one command or a shell through the command interpreter, with
// the editor's screen handed back around it.
#pragma once

#include <string>

namespace meridox {

struct DosState {
    std::string lastDosCommand;  // the command entered last, offered again; set by dosCommand
};
extern DosState dosState;

void resetDosState();

void dosCommand();  // 38

}  // namespace meridox

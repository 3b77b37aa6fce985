// Command numbers and their dispatch.
#pragma once

#include "command/commands.h"

namespace meridox {

// Start-up: the dispatcher's saved positions registered with the line store.
void initialiseDispatch();
// Runs one command with the bookkeeping every command shares.
void executeCommand(Command command);
// The menu opens again after these when they were chosen from it.
bool menuStaysOpen(Command command);
// A handler exists for the command (tests and the menu use this).
bool commandHasHandler(Command command);

}  // namespace meridox

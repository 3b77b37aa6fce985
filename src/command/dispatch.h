// Command numbers and their dispatch.
#pragma once

#include "command/commands.h"

namespace meridox {


// Start-up: the dispatcher's saved positions registered with the line store.
void initialiseDispatch();
// Runs one command with the bookkeeping every command shares.
void executeCommand(int command);
// The menu opens again after these when they were chosen from it.
bool menuStaysOpen(int command);
// A handler exists for the number (tests and the menu use this).
bool commandHasHandler(int command);

}  // namespace meridox

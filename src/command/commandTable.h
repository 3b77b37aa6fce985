// The command table: one row per command number with its handler and the
// properties that dispatch and the menus ask about.
#pragma once

#include <cstdint>

#include "command/commands.h"

namespace meridox {

using CommandHandler = void (*)();

enum CommandFlag : uint8_t {
    StaysInMenu = 1 << 0,         // chosen from the menu, the menu opens again after it
    WithoutText = 1 << 1,         // its menu item is usable while no text is open
    RestartsPagination = 1 << 2,  // a line edit: the text's page breaks are computed anew
    RenewsRestoreLine = 1 << 3,   // a block or marker command: the restore copy is taken anew
    AddsScrollStep = 1 << 4,      // a line move: its scroll step is added to pendingScroll
};

struct CommandRow {
    Command command;         // the number the row describes
    CommandHandler handler;  // nullptr: the command does nothing
    uint8_t flags;           // CommandFlag bits
};

// The row of a command; numbers outside the table get an empty row.
const CommandRow& commandRow(Command command);
inline bool commandHasFlag(Command command, CommandFlag flag) { return (commandRow(command).flags & flag) != 0; }

}  // namespace meridox

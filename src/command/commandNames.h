// The names of the commands, as the code spells them (SaveText for
// command 43), for meridox-keys to show and to take.
#pragma once

#include <optional>
#include <string_view>

#include "command/commands.h"

namespace meridox {

// "" for a number without a command of its own.
std::string_view commandName(int number);
// A command by its name (case does not count) or its number 0..192, the
// numbers a key can be bound to.
std::optional<Command> commandNamed(std::string_view text);

}  // namespace meridox

// The handler of every command number; nullptr where a command does nothing.
#pragma once

#include <array>

#include "command/dispatch.h"

namespace meridox {

using CommandHandler = void (*)();
extern const std::array<CommandHandler, CommandCount> commandHandlers;

}  // namespace meridox

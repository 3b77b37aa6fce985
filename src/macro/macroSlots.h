// The ten macro slots; slot 0 is the scratch slot that recording fills.
#pragma once

#include <array>
#include <string>

namespace meridox {

constexpr int MacroSlots = 10;
constexpr int MaxMacroLength = 255;

struct MacroState {
    std::array<std::string, MacroSlots> slots;  // the key bytes of each macro; slot 0 is filled by recording
    std::array<std::string, MacroSlots> descriptions;  // their short descriptions
};
extern MacroState macros;

void resetMacroState();

}  // namespace meridox

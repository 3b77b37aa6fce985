// The ten macro slots; slot 0 is the scratch slot that recording fills.
// A macro holds the key bytes exactly as the keyboard gives them: one byte
// for an ordinary key, 0 and the scan code for an extended key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace meridox {

constexpr int MacroSlots = 10;
constexpr int MaxMacroLength = 255;
// The longest description the input line takes.
constexpr int MaxDescriptionLength = 50;
// What the slot list answers for Esc: no slot.
constexpr int NoMacroSlot = 32767;

struct MacroState {
    // The key bytes of each slot; empty: no macro. Set by recording, the
    // key sequence editor and the macro file.
    std::array<std::string, MacroSlots> macroText;
    // Each slot's short description; empty: none. Set by the description
    // prompt and the macro file.
    std::array<std::string, MacroSlots> macroDescription;
    // The heap counted for each description's block: its length + 1 when
    // it was made, kept while shorter texts are written into it.
    std::array<uint64_t, MacroSlots> descriptionBlock{};
};
extern MacroState macros;

// No macros, no descriptions; their heap given back.
void resetMacroState();

inline bool isMacroSlot(int slot) { return slot >= 0 && slot < MacroSlots; }

}  // namespace meridox

// The short descriptions of the macro slots: each in a heap block of its
// length + 1 bytes, a new block taken only when a text is longer than the
// block it would go into.
#pragma once

#include <cstdint>
#include <string_view>

namespace meridox {

// The heap a new block for this text would take; 0 when the slot's block
// holds it.
uint64_t descriptionBlockNeeded(int slot, std::string_view text);
// Stores the text (cut to 50 characters); the caller has made sure of the
// memory. An empty text leaves the slot without description.
void putMacroDescription(int slot, std::string_view text);
// Stores the text when the heap gives its block with 8000 bytes left
// free; else message 35 and the old description stays.
bool storeMacroDescription(int slot, std::string_view text);
// Whether this many bytes of new blocks can be had with that reserve.
bool enoughMemoryForDescriptions(uint64_t bytes);

// The description prompt for a slot; false after Esc. An empty answer
// leaves the description as it was.
bool editMacroDescription(int slot);

}  // namespace meridox

// The list of the ten slots with their descriptions, from which a slot is
// chosen, and the command that edits a slot's keys.
#pragma once

namespace meridox {

// Shows the slots ("3 Briefkopf", "4 frei") with the status message on the
// message line; a digit, or the arrows and Enter, choose. Returns the slot,
// or NoMacroSlot after Esc or when memory ran short (message 35).
int chooseMacroSlot(int statusMessage);

void editMacro();  // 150

}  // namespace meridox

// Playing macros: their keys are put in front of the type-ahead ring and
// the main loop reads them as if they were typed.
#pragma once

namespace meridox {

// Puts the slot's keys in front of the ring count times. A count below 1
// asks for it; it is cut to what the ring can hold (255 div the macro's
// length). Slot 0 cannot be played while it is being recorded (message
// 42; the recording starts again empty).
void playMacro(int slot, int count);

void playMacroFromList();  // 145

// The main loop's handling of one key, set at start-up, so that a macro
// can be run to its end from inside a command.
using MacroKeyHandler = void (*)();
void setMacroKeyHandler(MacroKeyHandler handler);
// Plays the slot once and handles its keys until none is left. False when
// a message box came up meanwhile: the macro failed, or the abort key
// stopped it.
bool runMacroToEnd(int slot);

}  // namespace meridox

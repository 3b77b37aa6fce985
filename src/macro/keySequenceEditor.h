// The key sequence editor: a byte string shown in a box as a row of key
// names and changed key by key. It edits the keys of a macro and the
// control codes of the printer driver.
//
// Scroll Lock chooses the mode (F12 toggles it on this machine): on, every
// key is taken literally and inserted, Enter and Esc included; off, the
// cursor keys move, Backspace and Del delete, Ins toggles overwrite,
// Ctrl-Backspace empties the string, Enter keeps it and Esc puts it back.
//
// With keyCodeMode on (KeySequenceState, the normal state) a 0 byte and
// the byte after it are one extended key; printer codes are edited with it
// off, every byte a key of its own, where only Ctrl-2 of the extended keys
// is taken (as the byte 0).
#pragma once

#include <string>
#include <string_view>

namespace meridox {

// Opens the double-framed box with corners (left, top) and (right, bottom)
// and the title centred on its top line, edits text in place until Enter
// or Esc and closes the box again. An insertion is taken only while the
// string stays shorter than maxLength (255 for macros, 32 for printer
// codes).
void editKeySequence(std::string_view title, int left, int top, int right, int bottom, int maxLength,
                     std::string& text);

}  // namespace meridox

// The toolkit's one-line input field for file and directory names: case
// kept, any character but the control codes, a text longer than the field
// scrolls sideways.
#pragma once

#include <string>

namespace meridox {

// Shown in the empty part of a field.
constexpr char FieldFill = char(0xFA);

// Edits text at (column, row) in width columns, holding at most maxLength
// characters. Enter ends with the text; Esc (or the right mouse button)
// ends and is returned as Esc, the text then not to be taken. Returns the
// key that ended the edit. The cursor found at the start is put back.
int inputField(int column, int row, int width, std::string& text, int maxLength);

}  // namespace meridox

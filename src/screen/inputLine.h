// The input line editor and the input box around it.
#pragma once

#include <string>
#include <string_view>

#include "core/cellTable.h"

namespace meridox {

// The input line editor on columns left + 1 .. left + width - 2 of a row;
// holds at most maxLength characters and scrolls sideways when the text is
// longer than the field. Not drawn when visible is false. On return text
// holds the answer, empty after Esc. The text is code page 437, or cells
// of the table given (typed characters take cells of it).
void editLine(int left, int row, int width, int maxLength, bool visible, std::string& text, CellTable* cells = nullptr);
// A three-row box with the prompt on its frame and an input line inside;
// maxLength 0 means width - 3 (file-name prompts pass FileNameLength).
void inputBox(std::string_view prompt, int left, int top, int width, std::string& text, int maxLength = 0);

}  // namespace meridox

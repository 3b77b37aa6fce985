// Format lines: the tab stops and margins stored in the text as a ruler
// ("@" in cell 1; "T" tab stop, "L" left and "R" right margin).
#pragma once

namespace meridox {

constexpr unsigned char FormatLineChar = '@';

void saveTabLine();  // 138: inserts the ruler above the current line

}  // namespace meridox

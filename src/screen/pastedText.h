// A bracketed paste as the editor takes it: the terminal's UTF-8 turned
// into cells of the receiving text, line ends and tabs kept, everything
// else that could act as a key left out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace meridox {

// The cell of a character beyond ASCII in the receiving text (80h..FFh, or
// a control byte that shows it, as 15h shows §); -1 when that text cannot
// hold it.
using CellOfCharacter = std::function<int(char32_t c)>;

// The cell in code page 437, control bytes included (with the usual
// stand-ins for its Greek letters); -1 when there is none.
int cp437CellOf(char32_t c);

struct PastedCells {
    std::string cells;  // cells, '\t', and '\n' for each line end
    int dropped = 0;    // characters left out: no cell, control codes, bad UTF-8
};

// CR LF, a lone CR and a lone LF are each one line end. Without cellOf the
// characters beyond ASCII stay their UTF-8 bytes (a UTF-8 text kept byte
// for byte).
PastedCells pastedCells(std::string_view utf8, const CellOfCharacter& cellOf);

// One beep for what a paste had to leave out.
void beepForPaste();

}  // namespace meridox

// A bracketed paste as the editor takes it: the terminal's UTF-8 turned
// into cells of the receiving text, line ends and tabs kept, everything
// else that could act as a key left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace meridox {

// The cell of a character beyond ASCII in a text of some encoding; 0 when
// that text has none for it.
using CellOfCharacter = uint8_t (*)(char32_t c);

// The cell in code page 437 (with the usual stand-ins for its Greek
// letters); 0 when there is none.
uint8_t cp437CellOf(char32_t c);

struct PastedCells {
    std::string cells;  // printable cells, '\t', and '\n' for each line end
    int dropped = 0;    // characters left out: no cell, control codes, bad UTF-8
};

// CR LF, a lone CR and a lone LF are each one line end.
PastedCells pastedCells(std::string_view utf8, CellOfCharacter cellOf);

// One beep for what a paste had to leave out.
void beepForPaste();

}  // namespace meridox

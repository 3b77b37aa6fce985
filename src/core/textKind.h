// The kind of a text: its line ends, its encoding, its final line end and
// the table of its cells, alike in every window on the text; new texts get
// theirs here, and typed characters and translated cells meet the table
// through these functions.
#pragma once

#include <bitset>
#include <cstdint>

#include "core/cellTable.h"
#include "core/window.h"

namespace meridox {

// MERIDOX_NEWTEXT=dos: new texts (and ASCII files) are DOS texts in code
// page 437, for those who exchange files with DOS programs.
bool newTextsAreDos();
// The window's text is new: a Unix text in UTF-8 with a table of its own
// that ends with a line end, or with MERIDOX_NEWTEXT=dos a DOS text.
void giveNewTextKind(Window* window);
// The window shows the text of the other one.
void copyTextKind(Window* to, const Window* from);
// Every window on the text of `from` takes its kind.
void spreadTextKind(const Window* from);

// The high cells the window's text holds, and every other place that may
// hold cells of its table (the deleted lines kept from it, the restore copy).
std::bitset<HighCells> highCellsInUse(const Window* window);
// The cell of the window's text for c: found, or given a free cell of its
// table (looking for unused ones when all seem taken). -1 when the text
// cannot hold c; a text kept byte for byte in UTF-8 holds nothing beyond
// ASCII as one cell.
int holdInText(Window* window, char32_t c);
// The cells of the source table to the window's text, cell by cell, for the
// high cells in `used` (characters the window's table lacks are given
// cells of it).
CellTranslation translationInto(Window* window, const CellTable& from, const std::bitset<HighCells>& used);

}  // namespace meridox

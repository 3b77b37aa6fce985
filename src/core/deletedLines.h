// The deleted-line stack: removed lines kept for undelete, newest first.
#pragma once

#include <bitset>

#include "core/cellTable.h"

namespace meridox {

struct Line;

// Puts a line that left its text on the stack (dropping the oldest when it
// is full), or frees it when nothing is kept; `table` says what its cells
// stand for, so that it comes back as the same characters in any text.
void discardLine(Line* line, CellTableRef table);
// Adds the high cells of the kept lines that come from a text with that
// table.
void noteDeletedLineCells(std::bitset<HighCells>& used, const CellTable& table);
// Frees every line on the deleted-line stack, newest first.
void freeDeletedLines();
void undeleteLine();

}  // namespace meridox

// What the one-byte cells of a text stand for. Cells 00h-7Fh are the same
// in every text (ASCII and the control codes: tab, font codes ...). Cells
// 80h-FFh are code page 437 in code page 437 texts, DOS texts and texts
// kept byte for byte; a UTF-8 text has a table of its own, which starts as
// code page 437 and grows as characters arrive: a character it lacks takes
// a cell that nothing of the text uses. So a text holds any 128 characters
// beyond ASCII at a time: German, French, Polish, Greek or Cyrillic prose
// with its dashes, quotes, € and box drawing fits; a text with more stays
// byte for byte.
//
// A cell is settled once anything may hold it: loading, typing and every
// translation into the table settle the cells they give out. Only an
// unsettled cell is given to another character, so cells never change
// meaning under the text; when all are settled, the owner of the table
// may look which ones its texts really use and give the rest back
// (releaseUnusedCells).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <span>

#include "core/line.h"

namespace meridox {

constexpr int HighCells = 128;  // cells 80h..FFh
constexpr uint8_t FirstHighCell = 0x80;

struct CellTable {
    std::array<char32_t, HighCells> characters{};  // what cell 80h + i stands for
    std::bitset<HighCells> settled;                // cells that may be in use
    uint32_t changes = 0;                          // serial of its last new character, unique among all tables
};

// A text's table is shared by every window on it (and kept by what holds
// its cells elsewhere, such as deleted lines); none means code page 437.
using SharedCellTable = std::shared_ptr<CellTable>;

// The control bytes a UTF-8 text holds as themselves: NUL, tab, line
// feed, form feed, carriage return, Esc and the font codes. Any other
// control byte (15h, which DOS showed as §; 1Ah; 7Fh ...) makes a file no
// UTF-8 text, and no UTF-8 text takes one.
constexpr bool utf8TextKeepsControl(uint8_t byte) {
    switch (byte) {
    case '\0':
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case '\x1B':
    case FontCodeBold:
    case FontCodeDouble:
    case FontCodeUnderline:
    case FontCodeSuperscript:
    case FontCodeSubscript:
    case FontCodeCondensed:
    case FontCodeItalic: return true;
    default: return byte >= 0x20 && byte != 0x7F;
    }
}

// What keeps a table for those who only read it (deleted lines, the
// search strings); the fixed tables need no keeping.
using CellTableRef = std::shared_ptr<const CellTable>;

// A fresh table: code page 437, nothing settled.
CellTable freshCellTable();
SharedCellTable makeCellTable();
// Code page 437 as a table, for the texts without one.
const CellTable& cp437Table();
// The cells of a UTF-8 text kept byte for byte: shown as code page 437,
// but no cell from 80h on translates to or from another table (its bytes
// are pieces of characters).
const CellTable& utf8BytesTable();
// A reference to one of the two fixed tables.
CellTableRef fixedTableRef(const CellTable& fixed);

// What a cell stands for: cells below 80h are their own code (controls as
// the control codes, not their glyphs).
char32_t characterOfCell(const CellTable& table, uint8_t cell);
// The cell that stands for c, or -1 when the table has none (never
// settles or assigns anything).
int cellOfCharacter(const CellTable& table, char32_t c);

// The cell for c, settled; a character the table lacks takes the most
// dispensable unsettled cell (what that cell stood for goes to replaced).
// -1 when c is no cell character or every cell is settled.
int holdCharacter(CellTable& table, char32_t c, char32_t* replaced = nullptr);
// Settles the cell (it is about to be used).
inline void settleCell(CellTable& table, uint8_t cell) {
    if (cell >= FirstHighCell) table.settled.set(size_t(cell - FirstHighCell));
}
// The settled cells that are not in `used` become free again.
void releaseUnusedCells(CellTable& table, const std::bitset<HighCells>& used);
// Adds the high cells of cells[0..count) to used.
void noteUsedCells(std::bitset<HighCells>& used, const uint8_t* cells, int count);

// Cells of one table to those of another, cell by cell.
struct CellTranslation {
    std::array<uint8_t, 256> cell{};  // the target's cell for each source cell
    std::bitset<256> missing;         // source cells the target cannot hold
    bool identity = true;             // every cell stays as it is
};
// Builds the translation for the source cells that occur in `used`
// (only those are looked up, and only those settle or take cells in a
// target table that may grow). A fixed target never grows; between the
// byte-for-byte UTF-8 table and any other no high cell translates.
CellTranslation translateCells(const CellTable& from, CellTable* growingTarget, const CellTable& target,
                               const std::bitset<HighCells>& used);
// Applies it to cells[0..count).
void applyTranslation(const CellTranslation& translation, uint8_t* cells, int count);

// Per table: the cell each cell becomes in upper and lower case, and which
// cells make up words. Code page 437 texts keep their described rules (A-Z
// and ä ö ü only; every cell from 80h on but FFh a word character); a
// table of its own follows its characters (é and É, œ and Œ; letters and
// digits make words, dashes and quotes do not).
struct CellClasses {
    std::array<uint8_t, 256> upper{};
    std::array<uint8_t, 256> lower{};
    std::bitset<256> word;
};
CellClasses classesOf(const CellTable* table);
// The same, worked out once for each state of a table (the last ones are
// kept), for the per-character questions of cursor moves and deletions.
const CellClasses& cachedClassesOf(const CellTable* table);

}  // namespace meridox

// Letter case and print font codes at the cursor or around the block.
#pragma once

#include <cstdint>

namespace meridox {

struct Line;

enum class CaseMode { Upper = 0, Lower = 1, Swap = 2 };

uint8_t changeCase(uint8_t ch, CaseMode mode);
void caseUpper();
void caseLower();
void caseToggle();

// Command::InsertFontBold to InsertFontItalic: the font code ^B ^D ^S ^T
// ^V ^A or ^N around the block, or twice at the cursor with the cursor
// between them.
void insertFontCode(uint8_t code);
void showFontOfCursor();

// The font state at the start of every line from the text's first line up
// to `upTo` (inclusive); false when it stopped for a waiting key.
bool recomputeFontStates(Line* upTo);

}  // namespace meridox

// Typing and deleting: characters, line breaks, deletions, the deleted-line
// stack and the restore-line copy.
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>

#include "core/cellTable.h"
#include "core/line.h"

namespace meridox {

struct Window;

struct EditState {
    Line* deletedNewest = nullptr;
    Line* deletedOldest = nullptr;
    int deletedCount = 0;
    std::deque<CellTableRef> deletedTables;  // the table of each kept line's text, newest first
    int undeleteLimit = 20;
    Line* restoreBuffer = nullptr;   // capacity 999, created at start-up
    Line* restoreLine = nullptr;     // the line the copy was taken of
    int restoreLength = 0;
    uint16_t restoreFlags = 0;
    int restoreColumn = 1;
    Line* restoreBlockBeginLine = nullptr;
    int restoreBlockBeginColumn = 0;
    Line* restoreBlockEndLine = nullptr;
    int restoreBlockEndColumn = 0;
};
extern EditState editState;

void resetEditState();           // frees the stack and the restore buffer
void initialiseEditState();      // start-up: restore buffer, undelete limit

void typeCharacter(uint8_t ch, bool redraw);
// Whether the window's code page 437 text can hold the control byte ch as the character
// code page 437 shows for it (typed as text: § for 15h), so that saved and
// read again it is that character once more.
bool textHoldsTypedControl(const Window* window, uint8_t ch);
void literalChar();
void newLine();
void insertLineBreak();
void deleteChar();
void deleteCharLeft();
void deleteWord();
void deleteToLineEnd();
void deleteLine();
void undeleteLine();
void restoreLine();
void marginReleaseToggle();
bool splitAtCursor();
bool joinAtCursor();
// The line leaves a text whose cells mean what `table` says.
void discardLine(Line* line, CellTableRef table);
// Adds the high cells of the kept lines that come from a text with that
// table.
void noteDeletedLineCells(std::bitset<HighCells>& used, const CellTable& table);
// Frees every line on the deleted-line stack, newest first.
void freeDeletedLines();
void forgetLine(Line* line);
void saveLineForRestore();
// false (message shown, nothing changed) when the line cannot grow.
bool justifyLine(Line* line, int leftMargin, int rightMargin);
int squeezeSpaces(Line* line, int fromColumn, int& cursorColumn);

}  // namespace meridox

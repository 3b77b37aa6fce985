// Typing and deleting: characters, line breaks, deletions, the deleted-line
// stack and the restore-line copy.
#pragma once

#include <cstdint>

#include "core/line.h"

namespace meridox {

struct EditState {
    Line* deletedNewest = nullptr;
    Line* deletedOldest = nullptr;
    int deletedCount = 0;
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
void discardLine(Line* line);
// Frees every line on the deleted-line stack, newest first.
void freeDeletedLines();
void forgetLine(Line* line);
void saveLineForRestore();
// false (message shown, nothing changed) when the line cannot grow.
bool justifyLine(Line* line, int leftMargin, int rightMargin);
int squeezeSpaces(Line* line, int fromColumn, int& cursorColumn);

}  // namespace meridox

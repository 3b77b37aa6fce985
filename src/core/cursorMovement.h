// Cursor movement and scrolling: commands 0 to 15 and the primitives other
// subsystems use to place the cursor.
#pragma once

#include "core/line.h"
#include "core/textPosition.h"

namespace meridox {

struct Window;

void charLeft();       // 0
void charRight();      // 1
void wordLeft();       // 2
void wordRight();      // 3
void lineUp();         // 4
void lineDown();       // 5
void scrollUp();       // 6
void scrollDown();     // 7
void pageDown();       // 8
void pageUp();         // 9
void textBegin();      // 10
void textEnd();        // 11
void lineBegin();      // 12
void lineEnd();        // 13
void windowTop();      // 14
void windowBottom();   // 15

bool isWordCharacter(uint8_t ch);
void gotoPosition(const TextPosition& position);
void gotoLineNumber(int number);
void previousLineEnd();
void clampColumn();
void syncCursorRow(Window* window);
void syncAllWindows();
// Every window's lineNumber counted again from the first line of its text,
// after lines came or went above a cursor the movement counts cannot follow.
void recountLineNumbers();
void keepCursorInWindow(Window* window);
Window* findWindowShowing(const Line* line);
int columnForDisplay(const Line* target, const Line* source, int column);
void keepCursorVisibleHorizontally(Window* window);
// Idle step: keepCursorVisibleHorizontally for every window.
void followCursorColumns();

}  // namespace meridox

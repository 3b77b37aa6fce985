// Cursor movement and scrolling: the commands CharLeft to WindowBottom and
// the primitives other subsystems use to place the cursor.
#pragma once

#include "core/line.h"
#include "core/textPosition.h"

namespace meridox {

struct Window;

void charLeft();
void charRight();
void wordLeft();
void wordRight();
void lineUp();
void lineDown();
void scrollUp();
void scrollDown();
void pageDown();
void pageUp();
void textBegin();
void textEnd();
void lineBegin();
void lineEnd();
void windowTop();
void windowBottom();

bool isWordCharacter(uint8_t ch);
void gotoPosition(const TextPosition& position);
void gotoLineNumber(int number);
void previousLineEnd();
void clampColumn();
void syncCursorRow(Window* window);
void syncAllWindows();
// Every window's lineNumber counted again from the first line of its text,
// at once, after lines came or went above a cursor where the movement
// counts cannot follow (not with page breaks shown: there it counts within
// the page, and pagination sets it).
void recountLineNumbers();
void keepCursorInWindow(Window* window);
Window* findWindowShowing(const Line* line);
int columnForDisplay(const Line* target, const Line* source, int column);
void keepCursorVisibleHorizontally(Window* window);
// Idle step: keepCursorVisibleHorizontally for every window.
void followCursorColumns();

}  // namespace meridox

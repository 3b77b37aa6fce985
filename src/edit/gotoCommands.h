// The go-to commands: line, column, page, window, previous position and
// the lines of the same indentation.
#pragma once

namespace meridox {

struct Line;

void prevSameIndent();        // 16
void nextSameIndent();        // 17
void gotoLine();              // 18
void gotoColumn();            // 19
void gotoWindow();            // 20
void gotoPreviousPosition();  // 21
void gotoPage();              // 129

// The number of a line counted from the first line of its text.
int lineNumberInText(const Line* line);

}  // namespace meridox

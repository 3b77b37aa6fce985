// The go-to commands: line, column, page, window, previous position and
// the lines of the same indentation.
#pragma once

#include <string>
#include <vector>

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
// Lets the user choose from a list at (left, top) with that title whose
// entries are numbered from first (a digit chooses one), starting on the
// preselected one; the choice, or -1 when the list was left with Esc or
// found no memory for its entries.
int chooseNumberedEntry(int left, int top, int titleMessage, std::vector<std::string> entries, int first,
                        int preselected);

}  // namespace meridox

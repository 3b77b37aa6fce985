// The deleted-line stack: removed lines kept for undelete, newest first.
#pragma once

namespace meridox {

struct Line;

// Puts a line that left its text on the stack (dropping the oldest when it
// is full), or frees it when nothing is kept.
void discardLine(Line* line);
// Frees every line on the deleted-line stack, newest first.
void freeDeletedLines();
void undeleteLine();

}  // namespace meridox

// Deleting characters, words, the rest of a line and whole lines.
#pragma once

namespace meridox {

struct Line;

void deleteChar();
void deleteCharLeft();
void deleteWord();
void deleteToLineEnd();
void deleteLine();
// Moves every window off a line that is about to leave its text.
void forgetLine(Line* line);

}  // namespace meridox

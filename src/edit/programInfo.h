// The information screen with the counts of the current text, and the
// free-memory note.
#pragma once

#include "core/cellTable.h"

#include <cstdint>
#include <string>

#include "platform/dosClock.h"
#include "platform/host.h"

namespace meridox {

struct Line;
struct Window;

void programInfo();     // 104
void showFreeMemory();  // 105

// Words of a line: runs of A-Z, a-z, apostrophe and hyphen; umlauts, "ß"
// and digits split words.
int64_t wordsInLine(const Line* line);
// The same in a text with a table of its own: its letters beyond ASCII
// are letters too.
int64_t wordsInLine(const Line* line, const CellClasses& classes);
// " 3:07:45 PM  Mär 5, 1992": 12-hour clock, German month names.
std::string timeAndDateText(const DosTime& time, const DosDate& date);

}  // namespace meridox

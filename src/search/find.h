// Find, and the search state that find, replace and the repeat command
// share: the strings, the options and what ^L repeats.
#pragma once

#include <string>
#include <string_view>

#include "core/cellTable.h"

namespace meridox {

struct Line;
struct TextSearchStrings;

constexpr int MaxSearchText = 67;
constexpr int MaxOptionText = 6;

enum class SearchKind : unsigned char { Find = 0, Replace = 1, MacroSearch = 2, Nothing = 3 };

struct SearchState {
    std::string searchText;                           // empty: no search defined (cells of `cells`)
    std::string replaceText;                          // emptied when a macro search is set up (cells of `cells`)
    CellTable cells = freshCellTable();               // what the strings' cells stand for; grows as they are typed
    std::string optionText;                           // as typed; parsed again on every run
    bool ignoreCase = false;                          // U
    bool searchBackward = false;                      // B
    bool searchGlobal = false;                        // G
    bool wholeWords = false;                          // W
    bool withinBlock = false;                         // L
    bool askEach = true;                              // cleared by N
    int repeatCount = 1;                              // n
    SearchKind lastSearchKind = SearchKind::Nothing;  // what ^L repeats
    int searchMacro = 0;                              // the macro slot a macro search plays at a hit
    bool promptsEnabled = true;                       // false while ^L runs
};
extern SearchState searchState;

void resetSearchState();

// Reads optionText into the option flags and repeatCount; a count that is
// no 16-bit number shows message 36 and gives false.
bool parseSearchOptions();

// The engine: searches from `column` of `line` onward (backward with B)
// for the pattern (in the text's cells, folded as `strings` says), line by
// line through the transfer buffer. Returns the hit's line with `column`
// set to its first position, or nullptr (also when the abort key was
// pressed); `stepped`, when given, gets the number of lines between line
// and the hit.
Line* searchNextMatch(int& column, const TextSearchStrings& strings, Line* line, int* stepped = nullptr);

// Puts the current window's cursor on a line that lies in the given
// direction from its current line, keeping the line number and rows right;
// `stepped` lines away when that is known (-1: counted on the way).
void moveCursorToLine(Line* target, int column, bool forward, int stepped = -1);

void find();
void repeatFind();

}  // namespace meridox

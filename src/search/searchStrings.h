// The search and replace strings meet a text: they are held in cells of
// the search's own table (typed into the prompts through it), and every
// search turns them into the cells of the text it runs in, so a string
// typed with "€" finds the "€" of any text that has one, and ^L in a window
// on another text finds the same characters there.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/cellTable.h"

namespace meridox {

struct Window;

// The strings as cells of a text.
struct TextSearchStrings {
    std::string pattern;              // the search string, folded when case does not count
    bool patternFits = true;          // every character has a cell in the text: else nothing matches
    std::string replacement;          // the replacement (only when asked for)
    bool replacementFits = true;      // the text can hold every character of it
    std::array<uint8_t, 256> fold{};  // what each cell of the text is compared as
    std::bitset<256> delimiter;       // the cells that may stand around a whole word
};

// The strings for the window's text. With replacement, the characters of
// the replacement that the text lacks are given cells of its table.
TextSearchStrings searchStringsFor(Window* w, bool replacement);

// The search table's cells that no string holds become free again.
void releaseSearchCells();

// Folds cells 1..n of a buffer.
void foldCells(std::span<uint8_t> buffer, int n, const std::array<uint8_t, 256>& fold);

}  // namespace meridox

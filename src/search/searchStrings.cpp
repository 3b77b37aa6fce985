#include "search/searchStrings.h"

#include <algorithm>

#include "core/textKind.h"
#include "core/window.h"
#include "platform/characters.h"
#include "platform/cp437.h"
#include "screen/pastedText.h"
#include "search/find.h"
#include "search/strings.h"

namespace meridox {

namespace {

// The text's cell for a character of the search string, -1 when it has
// none: found only (a search string gives a text no cells), or held (a
// replacement does).
int cellInText(Window* w, char32_t c, bool hold) {
    if (hold) return holdInText(w, c);
    if (const CellTable* own = ownCellTable(w)) return cellOfCharacter(*own, c);
    return cp437CellOf(c);
}

// Where case does not count, a character the text lacks may still be
// there as its other case.
int cellOrOtherCase(Window* w, char32_t c, bool ignoreCase) {
    int cell = cellInText(w, c, false);
    if (cell < 0 && ignoreCase) cell = cellInText(w, upperCaseOf(c), false);
    if (cell < 0 && ignoreCase) cell = cellInText(w, lowerCaseOf(c), false);
    return cell;
}

// The string's cells as the text's; false when one has no cell there.
bool translate(Window* w, const std::string& cells, bool hold, std::string& out) {
    out.clear();
    const bool bytes = storesUtf8Bytes(w);
    for (const char ch : cells) {
        const auto cell = uint8_t(ch);
        if (cell < FirstHighCell) {
            out.push_back(ch);
            continue;
        }
        const char32_t c = characterOfCell(searchState.cells, cell);
        if (bytes) {
            appendUtf8(out, c);
            continue;
        }
        const int own = hold ? cellInText(w, c, true) : cellOrOtherCase(w, c, searchState.ignoreCase);
        if (own < 0) return false;
        out.push_back(char(own));
    }
    return true;
}

}  // namespace

TextSearchStrings searchStringsFor(Window* w, bool replacement) {
    TextSearchStrings s;
    const CellTable* own = ownCellTable(w);
    const CellClasses& classes = cachedClassesOf(own);
    for (int cell = 0; cell < 256; ++cell) {
        // Code page 437 texts fold only a-z; a text of its own every letter.
        const bool folds = searchState.ignoreCase && ((cell >= 'a' && cell <= 'z') || (own && cell >= FirstHighCell));
        s.fold[size_t(cell)] = folds ? classes.upper[size_t(cell)] : uint8_t(cell);
        s.delimiter.set(size_t(cell), isWordDelimiter(uint8_t(cell)) ||
                                          (own && cell >= FirstHighCell && !classes.word[size_t(cell)]));
    }
    s.patternFits = translate(w, searchState.searchText, false, s.pattern);
    for (char& c : s.pattern) c = char(s.fold[uint8_t(c)]);
    if (replacement) s.replacementFits = translate(w, searchState.replaceText, true, s.replacement);
    return s;
}

void releaseSearchCells() {
    std::bitset<HighCells> used;
    for (const std::string* text : {&searchState.searchText, &searchState.replaceText})
        noteUsedCells(used, reinterpret_cast<const uint8_t*>(text->data()), int(text->size()));
    releaseUnusedCells(searchState.cells, used);
}

void foldCells(std::span<uint8_t> buffer, int n, const std::array<uint8_t, 256>& fold) {
    n = std::min(n, int(buffer.size()) - 1);
    for (int i = 1; i <= n; ++i) buffer[size_t(i)] = fold[buffer[size_t(i)]];
}

}  // namespace meridox

#include "screen/textRows.h"

#include <algorithm>

#include "config/settings.h"
#include "core/block.h"
#include "core/window.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/video.h"

namespace meridox {

namespace {

constexpr uint8_t PageMark = 0x9F;  // "ƒ"

// The text area of the row starts at index first; it is width cells wide.
void composePlain(const Line* line, int first, int width, int leftColumn, uint8_t attribute) {
    const uint8_t blank = video.activeColours[ColourText];
    const int n = line ? lineLength(line) - leftColumn + 1 : 0;
    for (int i = 0; i < width; ++i) {
        uint8_t& ch = video.lineChars[size_t(first + i)];
        uint8_t& at = video.lineAttrs[size_t(first + i)];
        if (i < n) {
            ch = line->text[leftColumn + i];
            at = attribute;
        } else {
            ch = ' ';
            at = blank;
        }
    }
}

// Only ordinary characters take cells; each font control character
// switches its class and so the colour of what follows.
void composeFonts(const Line* line, int first, int width, int leftColumn) {
    const int length = lineLength(line);
    uint8_t state = fontStateOf(line);
    uint8_t attribute = video.fontAttributeTable[state];
    int i = 0;
    int k = 0;
    for (int j = 1; i < width; ++j) {
        if (j > length) {
            ++k;
            if (k >= leftColumn) {
                video.lineChars[size_t(first + i)] = ' ';
                video.lineAttrs[size_t(first + i)] = video.activeColours[ColourText];
                ++i;
            }
            continue;
        }
        const uint8_t ch = line->text[j];
        const int cls = fontClassOf[ch];
        if (cls == OrdinaryClass) {
            ++k;
            if (k >= leftColumn) {
                video.lineChars[size_t(first + i)] = ch;
                video.lineAttrs[size_t(first + i)] = attribute;
                ++i;
            }
        } else {
            state = uint8_t(state ^ (1u << cls));
            attribute = video.fontAttributeTable[state];
        }
    }
}

// The block runs from its begin cell to the cell before its end. A font
// code at either end is shown where the next ordinary character stands,
// so the display columns alone give the highlighted cells.
void highlightBlock(const Line* line, int first, int width, int leftColumn, bool showFonts) {
    const TextPosition& b = block.blockBegin;
    const TextPosition& e = block.blockEnd;
    const bool onBegin = b.line == line;
    const bool onEnd = e.line == line;
    int from = 0;
    int to = width;  // exclusive
    if (onBegin) {
        const int h = displayColumn(showFonts, line, b.column) - leftColumn;
        if (h > width) return;
        from = std::max(h, 0);
    }
    if (onEnd) {
        const int end = displayColumn(showFonts, line, e.column) - leftColumn;
        to = std::clamp(end, 0, width);
    }
    for (int i = from; i < to; ++i) video.lineAttrs[size_t(first + i)] = video.activeColours[ColourBlock];
}

void showMarkers(const Line* line, int first, int width, int leftColumn, bool showFonts) {
    for (int m = 0; m < MarkerCount; ++m) {
        const TextPosition& p = block.markers[size_t(m)];
        if (p.line != line) continue;
        const int at = displayColumn(showFonts, line, p.column) - leftColumn;
        if (at < 0 || at >= width) continue;
        video.lineChars[size_t(first + at)] = uint8_t('0' + m);
        video.lineAttrs[size_t(first + at)] = video.activeColours[ColourStatusLine];
    }
}

// The characters of a table of the text's own for the columns whose cells
// lie from 80h on.
void composeGlyphs(const CellTable* table) {
    if (!table) {
        video.lineGlyphs.fill(0);
        return;
    }
    for (size_t i = 0; i < video.lineGlyphs.size(); ++i) {
        const uint8_t ch = video.lineChars[i];
        video.lineGlyphs[i] = ch >= FirstHighCell ? table->characters[ch - FirstHighCell] : 0;
    }
}

}  // namespace

void composeTextLine(const Line* line, int row, const Window* window) {
    composeTextLine(line, row, window->leftColumn, window->gutterWidth, window->showFonts, ownCellTable(window));
}

void composeTextLine(const Line* line, int row, int leftColumn, int gutterWidth, bool showFonts,
                     const CellTable* table) {
    const int columns = video.screenColumns;
    const int gutter = std::clamp(gutterWidth, 0, columns);
    const int width = columns - gutter;
    leftColumn = std::max(leftColumn, 1);
    const uint16_t flags = line ? line->flags : 0;

    if (!line) composePlain(nullptr, gutter, width, leftColumn, video.activeColours[ColourText]);
    else if (!showFonts) composePlain(line, gutter, width, leftColumn, video.activeColours[ColourText]);
    else if (!(flags & LineHasFontCodes))
        composePlain(line, gutter, width, leftColumn, video.fontAttributeTable[fontStateOf(line)]);
    else composeFonts(line, gutter, width, leftColumn);

    composeGlyphs(table);
    if (line && (flags & LineInBlock) && !block.blockHidden) highlightBlock(line, gutter, width, leftColumn, showFonts);
    if (line && (flags & LineHasMarker) && !block.markersHidden)
        showMarkers(line, gutter, width, leftColumn, showFonts);
    for (int i = 0; i < gutter; ++i) {
        video.lineChars[size_t(i)] = (flags & LineStartsPage) ? PageMark : ' ';
        video.lineGlyphs[size_t(i)] = 0;
        video.lineAttrs[size_t(i)] = video.activeColours[ColourStatusLine];
    }
    putTextLine(row);
}

bool redrawWindowText(Window* window) {
    // Nothing is ever drawn outside the window's text rows or the screen.
    const int firstRow = std::max(window->firstTextRow, 1);
    const int lastRow = std::min(window->bottomRow, video.screenRows);
    const int cursorScreenRow = window->firstTextRow + window->cursorRow - 1;
    int drawn = 0;
    const auto drawRow = [&](const Line*& line, int row) {
        if (row >= firstRow && row <= lastRow) composeTextLine(line, row, window);
        if (line) line = line->next;
        return ++drawn % 4 == 0 && keyWaiting();
    };
    // The rows below the cursor first, then from the top to the cursor row.
    const Line* line = window->currentLine ? window->currentLine->next : nullptr;
    for (int row = std::max(cursorScreenRow + 1, firstRow); row <= lastRow; ++row)
        if (drawRow(line, row)) return true;
    line = window->topLine;
    for (int row = window->firstTextRow; row <= std::min(cursorScreenRow, lastRow); ++row)
        if (drawRow(line, row)) return true;
    return false;
}

}  // namespace meridox

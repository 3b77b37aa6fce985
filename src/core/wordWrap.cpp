// The two line operations of word wrap and reformatting: spreading blanks
// so that a line ends at the right margin, and squeezing doubled blanks.
#include "core/wordWrap.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/cellEditing.h"
#include "core/corrections.h"
#include "core/lineStore.h"
#include "screen/prompts.h"

namespace meridox {

bool justifyLine(Line* line, int leftMargin, int rightMargin) {
    const int n = lineLength(line);
    const uint8_t* t = line->text;  // read again after the line grew
    int printed = 0;                // font control characters print in no column
    for (int c = 1; c <= n; ++c)
        if (!isFontControl(t[c])) ++printed;
    if (printed == 0 || printed >= rightMargin) return true;
    const int target = rightMargin + n - printed;

    // The indentation up to the first word at or after the left margin
    // stays as it is.
    int first = std::max(leftMargin, 1);
    while (first <= n && (t[first] == ' ' || isFontControl(t[first]))) ++first;

    std::array<int, MaxLineCells + 1> widths{};  // by gap, from 1
    int gaps = 0;
    for (int c = first; c <= n; ++c)
        if (t[c] == ' ') widths[size_t(++gaps)] = 1;
    if (gaps == 0) return true;

    int extra = target - n;
    while (extra > 0) {
        int step = gaps / extra;
        if (extra / 2 < gaps % extra) ++step;
        step = std::max(step, 1);
        const int add = gaps < extra ? extra / gaps : 1;
        for (int k = (step + 1) / 2; k <= gaps && extra > 0; k += step) {
            widths[size_t(k)] += add;
            extra -= add;
        }
    }

    const int length = target - extra;
    if (length > MaxLineCells) {
        showMessage(Msg::LineTooLong);
        return false;
    }
    std::array<uint8_t, MaxLineCells + 1> cells;
    std::memcpy(cells.data() + 1, t + 1, size_t(first - 1));
    int out = first;
    int gap = 0;
    for (int c = first; c <= n; ++c) {
        if (t[c] != ' ') {
            cells[size_t(out++)] = t[c];
            continue;
        }
        const int width = widths[size_t(++gap)];
        for (int i = 0; i < width; ++i) cells[size_t(out++)] = ' ';
    }
    // Only now, with nothing left that can fail, do positions move.
    if (!growLineTo(line, length)) return false;
    t = line->text;
    out = first;
    gap = 0;
    for (int c = first; c <= n; ++c) {
        if (t[c] != ' ') {
            ++out;
            continue;
        }
        const int width = widths[size_t(++gap)];
        if (width > 1) correctForInsertion(line, out, width - 1);
        out += width;
    }
    std::memcpy(line->text + 1, cells.data() + 1, size_t(length));
    std::memset(line->text + length + 1, ' ', size_t(line->capacity - length));
    markTextChanged();
    return true;
}

int squeezeSpaces(Line* line, int fromColumn, int& cursorColumn) {
    const int n = lineLength(line);
    if (fromColumn >= n || n < 1) return n;
    uint8_t* t = line->text;
    // The cells left of the column and the blanks that indent the text
    // stay; a run of blanks right after a character in the column itself
    // is squeezed like any other.
    int start = std::max(fromColumn, 1);
    while (start <= n && t[start] == ' ') ++start;

    // Cells are written back as they are kept, so the line reads as the
    // kept cells followed by the ones not yet looked at, and every dropped
    // blank is corrected at the column it has at that moment.
    int out = start;
    bool afterBlank = false;
    bool dropped = false;
    for (int c = start; c <= n; ++c) {
        const bool blank = t[c] == ' ';
        if (blank && afterBlank) {
            if (cursorColumn >= out) --cursorColumn;
            correctForDeletion(line, out, 1);
            dropped = true;
            continue;
        }
        afterBlank = blank;
        t[out++] = t[c];
    }
    if (out <= n) std::memset(t + out, ' ', size_t(n - out + 1));
    if (dropped) markTextChanged();
    return out - 1;
}

}  // namespace meridox

// The text's counts in the running editor: typing keeps them without a walk
// over the text, so after every kind of edit they must still be the ones a
// walk gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "core/line.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// The defaulted comparison covers all four fields, so one EXPECT_EQ checks them together.
// shownCounts fills them by position, so their order matters.
struct Counts {
    int64_t lines = 0;
    int64_t bytes = 0;
    int32_t perMille = 0;
    int lineNumber = 0;
    bool operator==(const Counts&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Counts.
void PrintTo(const Counts& c, std::ostream* os) {
    *os << c.lines << " lines, " << c.bytes << " bytes, " << c.perMille << "/1000, line " << c.lineNumber;
}

Counts shownCounts(const Window* w) { return {w->totalLines, w->totalBytes, w->cursorPerMille, w->lineNumber}; }

// The counts by a walk over the window's text.
Counts walkedCounts(const Window* w) {
    const Line* first = w->currentLine;
    while (first->prev) first = first->prev;
    Counts c;
    int64_t before = 0;
    for (const Line* l = first; l; l = l->next) {
        ++c.lines;
        if (l == w->currentLine) {
            c.lineNumber = int(c.lines);
            // At this point c.lines already includes the cursor's line but c.bytes does not yet.
            // With "eins", "zwei" and the cursor in column 3 of the second line this gives 4 + 2 +
            // 2 = 8. The cursor may stand behind the line's end, so its share is capped at the
            // line length.
            before = c.bytes + 2 * (c.lines - 1) + std::min(w->cursorColumn - 1, lineLength(l));
        }
        c.bytes += lineLength(l);
    }
    // Two bytes for each line break between lines, none after the last: "eins" and "zwei" make 4 +
    // 4 + 2 = 10, and 8 bytes before the cursor are then 800 per mille.
    c.bytes += 2 * (c.lines - 1);
    c.perMille = c.bytes > 0 ? int32_t(before * 1000 / c.bytes) : 0;
    return c;
}

struct Step {
    const char* what;
    const char* keys;
    bool wrap = false;  // word wrap at column 20 for this step
};

TEST(TextCountsScenario, EditsKeepTheCountsAWalkGives) {
    const Step steps[] = {
        {"typed at the end", "^Q^Cabc"},
        {"a line break and typing on the new line", "<Enter>xy"},
        {"deleting back across the line end", "<Bks><Bks><Bks>"},
        {"typed on another line", "<Up>zz"},
        {"typed, a line break, back up", "a<Enter><Up>"},
        {"a line break, back up and typed", "<Enter><Up>b"},
        {"typed at the start", "^Q^Sqq"},
        {"overwritten", "<Ins>ww<Ins>"},
        {"typing that wraps", "^Q^D ein Satz, der weit ueber zwanzig Spalten hinaus geht", true},
        {"typed after the wrap", "xyz", true},
        {"a line deleted, then typed", "^Yk"},
        {"typed on the first line", "^Q^Rvorne"},
        {"typed on the last line", "^Q^Cende"},
    };
    Harness h({"a.txt"}, {{"a.txt", "eins\r\nzwei\r\ndrei\r\nvier\r\nfuenf\r\n"}});
    Window* w = h.window();
    // The steps share one text and one window; each starts from what the previous one left, so
    // their order is part of the test.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        w->wordWrap = step.wrap;
        w->leftMargin = w->permanentLeftMargin = 1;
        w->rightMargin = 20;
        h.keys(step.keys);
        EXPECT_EQ(shownCounts(w), walkedCounts(w));
    }
}

}  // namespace

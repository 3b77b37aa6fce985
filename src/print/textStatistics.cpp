#include "print/textStatistics.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "command/editorState.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "print/pagination.h"
#include "screen/keyboard.h"

namespace meridox {

namespace {

// Keys are asked after this many lines: often enough that typing never
// waits, rarely enough that the asking costs nothing beside the walk.
constexpr int LinesPerKeyTest = 64;

// What a window's last complete pass saw.
struct PassMark {
    uint64_t changes = UINT64_MAX;  // pagination.changes at the time
    int textId = -1;
    const Line* currentLine = nullptr;
    int cursorColumn = 0;
    bool showPageBreaks = false;
};

struct Counts {
    int64_t lines = 0;
    int64_t lengths = 0;
    int64_t linesToCursor = 0;  // up to and including the current line
    int64_t lengthsToCursor = 0;
};

// A window's counts of its last complete pass and the line they were
// taken at: while its text is unchanged, a cursor move only walks from
// there to the new current line.
struct CountedAt {
    uint64_t changes = UINT64_MAX;  // pagination.changes of that pass
    int textId = -1;
    Line* line = nullptr;  // registered with the line store, so never stale
    int lineLength = 0;    // the line's length then
    Counts counts;
};

// A run of restarts that each changed only the cells of one line: the
// counts taken within it stay right but for that line's length, so typing
// never walks the whole text.
struct LineEdits {
    uint64_t from = UINT64_MAX;  // pagination.changes before the first of them
    uint64_t to = UINT64_MAX;    // pagination.changes after the last
    int textId = -1;             // the text they were made in
    Line* line = nullptr;        // the line; registered, so cleared when it is freed
};

struct StatisticsState {
    std::array<PassMark, WindowRecords> fonts;       // by window record
    std::array<PassMark, WindowRecords> counts;      // how far the counts got, by window record
    std::array<CountedAt, WindowRecords> countedAt;  // where the last counts were taken, by window record
    LineEdits lineEdits;                             // set by restartAfterLineEdit
};
StatisticsState statistics;

PassMark& markOf(std::array<PassMark, WindowRecords>& marks, const Window* w) {
    return marks[size_t(w - windows.records.data())];
}

PassMark markNow(const Window* w) {
    return {pagination.changes, w->textId, w->currentLine, w->cursorColumn, w->showPageBreaks};
}

bool sameMark(const PassMark& a, const PassMark& b) {
    return a.changes == b.changes && a.textId == b.textId && a.currentLine == b.currentLine &&
           a.cursorColumn == b.cursorColumn && a.showPageBreaks == b.showPageBreaks;
}

bool keyTestDue(int& lines) {
    if (++lines < LinesPerKeyTest) return false;
    lines = 0;
    return keyWaiting();
}

// Counts the current line and those before it, then those after it.
bool countLines(const Window* w, Counts& c) {
    int sinceTest = 0;
    for (const Line* l = w->currentLine; l; l = l->prev) {
        ++c.lines;
        c.lengths += lineLength(l);
        if (keyTestDue(sinceTest)) return false;
    }
    c.linesToCursor = c.lines;
    c.lengthsToCursor = c.lengths;
    for (const Line* l = w->currentLine->next; l; l = l->next) {
        ++c.lines;
        c.lengths += lineLength(l);
        if (keyTestDue(sinceTest)) return false;
    }
    return true;
}

// The counts of an earlier pass brought up to date where, since then, only
// the cells of its line changed; false when anything else may have.
bool afterLineEdits(const CountedAt& at, const PassMark& now, CountedAt& adjusted) {
    const LineEdits& e = statistics.lineEdits;
    if (!at.line || at.textId != now.textId || e.line != at.line || e.textId != at.textId || e.to != now.changes ||
        e.from > at.changes)
        return false;
    adjusted = at;
    const int grown = lineLength(at.line) - at.lineLength;
    adjusted.counts.lengths += grown;
    adjusted.counts.lengthsToCursor += grown;
    return true;
}

// The counts at the window's current line from those at an earlier pass's
// line of the same unchanged text, walking both ways from there; false
// when the line is not found (the counts are then taken afresh).
bool walkFrom(const CountedAt& at, const Window* w, Counts& c) {
    c = at.counts;
    Counts back = at.counts;
    const Line* forward = at.line;
    const Line* backward = at.line;
    while (forward || backward) {
        if (forward == w->currentLine) return true;
        if (backward == w->currentLine) {
            c = back;
            return true;
        }
        if (forward && (forward = forward->next)) {
            ++c.linesToCursor;
            c.lengthsToCursor += lineLength(forward);
        }
        if (backward) {
            --back.linesToCursor;
            back.lengthsToCursor -= lineLength(backward);
            backward = backward->prev;
        }
    }
    return false;
}

void storeCounts(Window* w, const Counts& c) {
    if (!w->showPageBreaks && w->lineNumber != c.linesToCursor) {
        w->lineNumber = int(c.linesToCursor);
        editor.screenDirty = true;
    }
    w->totalLines = c.lines;
    w->totalBytes = c.lengths + 2 * (c.lines - 1);
    int64_t before = c.lengthsToCursor + 2 * (c.linesToCursor - 1);
    const int length = lineLength(w->currentLine);
    if (w->cursorColumn <= length) before -= length - w->cursorColumn + 1;
    // 64 bits hold a 4 GiB text times 1000 many times over.
    const int64_t perMille = w->totalBytes > 0 ? before * 1000 / w->totalBytes : 0;
    if (std::llabs(perMille - w->cursorPerMille) > 1) editor.screenDirty = true;
    w->cursorPerMille = int32_t(perMille);
}

// Runs step on every visible window that passes the filter, from the
// current one round the ring; false when a key stopped it.
template <typename Filter, typename Step>
bool forVisibleWindows(Filter&& filter, Step&& step) {
    Window* first = windows.currentWindow;
    if (!first) return true;
    Window* w = first;
    do {
        if (w->visible && filter(w) && !step(w)) return false;
        w = w->next;
    } while (w && w != first);
    return true;
}

}  // namespace

void resetTextStatistics() { statistics = StatisticsState{}; }

void restartAfterLineEdit(const Line* line) {
    const uint64_t before = pagination.changes;
    restartPagination();
    const Window* w = windows.currentWindow;
    if (!w) return;
    LineEdits& e = statistics.lineEdits;
    if (e.to != before || e.line != line || e.textId != w->textId) {
        e = {before, before, w->textId, const_cast<Line*>(line)};
        registerLineReference(&e.line);
    }
    e.to = pagination.changes;
}

bool recomputeFontStates(const Window* window, const Line* stopLine) {
    uint8_t state = 0;
    int sinceTest = 0;
    for (Line* l = firstLineOf(window); l && l != stopLine; l = l->next) {
        if (fontStateOf(l) != state) {
            setFontState(l, state);
            editor.screenDirty = true;
        }
        bool hasCodes = false;
        for (int c = 1; c <= l->capacity; ++c) {
            const uint8_t cls = fontClassOf[l->text[c]];
            if (cls != OrdinaryClass) {
                state ^= uint8_t(1u << cls);
                hasCodes = true;
            }
        }
        setLineFlag(l, hasCodes, LineHasFontCodes);
        if (keyTestDue(sinceTest)) return false;
    }
    return true;
}

bool scanFontStates() {
    return forVisibleWindows([](const Window* w) { return w->showFonts; },
                             [](Window* w) {
                                 PassMark now = markNow(w);
                                 now.currentLine = nullptr;  // the cursor plays no part
                                 now.cursorColumn = 0;
                                 PassMark& last = markOf(statistics.fonts, w);
                                 if (sameMark(last, now)) return true;
                                 if (!recomputeFontStates(w, nullptr)) return false;
                                 last = now;
                                 return true;
                             });
}

bool countTextStatistics() {
    return forVisibleWindows([](const Window* w) { return w->currentLine != nullptr; },
                             [](Window* w) {
                                 const PassMark now = markNow(w);
                                 PassMark& last = markOf(statistics.counts, w);
                                 if (sameMark(last, now)) return true;
                                 CountedAt& at = statistics.countedAt[size_t(w - windows.records.data())];
                                 const bool unchanged = at.line && at.changes == now.changes && at.textId == now.textId;
                                 CountedAt edited;
                                 Counts c;
                                 if (!(unchanged && walkFrom(at, w, c)) &&
                                     !(afterLineEdits(at, now, edited) && walkFrom(edited, w, c)) && !countLines(w, c))
                                     return false;
                                 storeCounts(w, c);
                                 at = CountedAt{now.changes, now.textId, w->currentLine, lineLength(w->currentLine), c};
                                 registerLineReference(&at.line);
                                 last = now;
                                 return true;
                             });
}

}  // namespace meridox

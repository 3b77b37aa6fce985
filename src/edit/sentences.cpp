#include "edit/sentences.h"

#include <algorithm>

#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "edit/formatLine.h"

namespace meridox {

namespace {

// A place on the way; lines counts the lines moved from the cursor's
// (negative: above it), so places compare without walking the text.
struct Place {
    Line* line;
    int column;
    long lines = 0;
};

bool before(const Place& a, const Place& b) { return a.lines != b.lines ? a.lines < b.lines : a.column < b.column; }

bool endsSentence(uint8_t ch) { return ch == '!' || ch == '.' || ch == ';' || ch == '?'; }

// The class of a character of the text.
SentenceClass classOfCell(const Line* line, int column) {
    const uint8_t ch = line->text[column];
    if (column == 1 && ch == FormatLineChar) return SentenceClass::Stop;
    if (ch <= ' ') return SentenceClass::Blank;
    return endsSentence(ch) ? SentenceClass::SentenceEnd : SentenceClass::Word;
}

// One column right within the text (at most to just behind it), else to
// column 1 of the next line; false at the end of the text. Never past the
// last column a line can have: a full line goes on with the next one.
bool advance(Place& p) {
    if (p.column <= lineLength(p.line) && p.column < MaxLineCells) {
        ++p.column;
        return true;
    }
    if (!p.line->next) return false;
    p = {p.line->next, 1, p.lines + 1};
    return true;
}

// One column left, from column 1 to just behind the text of the line
// before; false at the start of the text.
bool retreat(Place& p) {
    if (p.column > 1) {
        --p.column;
        return true;
    }
    if (!p.line->prev) return false;
    Line* prev = p.line->prev;
    p = {prev, std::min(lineLength(prev) + 1, MaxLineCells), p.lines - 1};
    return true;
}

// On past blanks and sentence ends to the next word character or stop.
void advanceToWord(Place& p) {
    SentenceClass c;
    do {
        if (!advance(p)) return;
        c = sentenceClassOf(p.line, p.column);
    } while (c != SentenceClass::Word && c != SentenceClass::Stop);
}

// A format line ends the paragraph before it, as a sentence end does, but
// the next sentence starts after the whole line: from its first column the
// moves go on from its last.
bool passFormatLine(Place& p) {
    if (p.column != 1 || lineLength(p.line) == 0 || p.line->text[1] != FormatLineChar) return false;
    p.column = lineLength(p.line);
    return true;
}

Place cursorPlace() {
    const Window* w = windows.currentWindow;
    return {w->currentLine, w->cursorColumn};
}

}  // namespace

SentenceClass sentenceClassOf(const Line* line, int column) {
    const int length = lineLength(line);
    const bool last = !line->next;
    if (length == 0) return last ? SentenceClass::Stop : SentenceClass::SentenceEnd;
    if (column > length) return last ? SentenceClass::Stop : SentenceClass::Blank;
    return classOfCell(line, column);
}

SentenceClass backwardSentenceClassOf(const Line* line, int column) {
    const int length = lineLength(line);
    if (length == 0) return SentenceClass::SentenceEnd;
    if (column == 1 && !line->prev) return SentenceClass::Stop;
    if (column > length) return SentenceClass::Blank;
    return classOfCell(line, column);
}

void nextSentence() {
    Place p = cursorPlace();
    SentenceClass c = SentenceClass::SentenceEnd;
    if (!passFormatLine(p)) {
        // To the next sentence end or stop; the cursor stays on a stop.
        for (;;) {
            c = sentenceClassOf(p.line, p.column);
            if (c == SentenceClass::Stop || c == SentenceClass::SentenceEnd || !advance(p)) break;
        }
    }
    if (c == SentenceClass::SentenceEnd) advanceToWord(p);
    gotoPosition({p.line, p.column});
}

void previousSentence() {
    const Place start = cursorPlace();
    if (start.column == 1 && !start.line->prev) return;
    Place p = start;
    Place at = start;
    do {
        at = p;
        SentenceClass c = SentenceClass::Stop;
        bool moved = false;
        while (retreat(at)) {
            moved = true;
            c = backwardSentenceClassOf(at.line, at.column);
            if (c == SentenceClass::Stop || c == SentenceClass::SentenceEnd) break;
        }
        p = at;
        // At the start of the text there is nothing further back.
        if (!moved) break;
        if (c != SentenceClass::Stop || passFormatLine(at)) advanceToWord(at);
    } while (!before(at, start));
    gotoPosition({at.line, at.column});
}

}  // namespace meridox

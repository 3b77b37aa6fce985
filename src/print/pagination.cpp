/*
 * Counts text lines into pages and puts page numbers and LineStartsPage marks on the lines, in
 * steps that a waiting key can interrupt. paginateVisibleWindows hands windows to paginateWindow,
 * which walks the lines while format lines alter a PageCount and the window's layout in use. The
 * window keeps the resume line, the count there and paginationDone; a finished window is not
 * counted again until that flag is cleared, as restartPaginationOf does.
 */
#include "print/pagination.h"

#include <string_view>

#include "command/editorState.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "print/dotCommands.h"
#include "screen/keyboard.h"

namespace meridox {

PaginationState pagination;

void resetPagination() { pagination = PaginationState{}; }

namespace {

// On screen the argument is read from the line's cells 4 to 14.
constexpr int ScreenArgumentFirst = 4;
constexpr int ScreenArgumentLast = 14;

// newPage stays set until a text line takes the LineStartsPage mark, so two NewPage commands in a
// row raise page by 2 but mark one line.
struct PageCount {
    int page = 1;
    int linesOnPage = 0;
    int lastStartPage = 1;
    bool newPage = true;
};

void setLineNumber(Window* w, int number) {
    if (w->lineNumber == number) return;
    w->lineNumber = number;
    editor.screenDirty = true;
}

void setPage(Line* line, int page) {
    if (pageNumberOf(line) == page) return;
    setPageNumber(line, page);
    editor.screenDirty = true;
}

// A page length of 66 with margins of 3 and 8 leaves 55. Margins that fill the page give zero or
// less, and each text line then starts a page.
int textLinesPerPage(const Window* w) { return w->pageLengthInUse - w->topBlankInUse - w->bottomBlankInUse; }

void startNewPage(PageCount& count) {
    if (count.page < MaxPageNumber) ++count.page;
    count.newPage = true;
}

// The screen effect of a format line on the count and the window's layout.
void applyScreenDotCommand(Window* w, const Line* line, PageCount& count) {
    const int length = lineLength(line);
    if (length < 3) return;
    const DotCommand command = dotCommandOf(line->text[2], line->text[3]);
    std::string_view argument;
    if (length >= ScreenArgumentFirst) {
        const int last = length < ScreenArgumentLast ? length : ScreenArgumentLast;
        argument = std::string_view(reinterpret_cast<const char*>(&line->text[ScreenArgumentFirst]),
                                    size_t(last - ScreenArgumentFirst + 1));
    }
    int n = 0;
    const bool number = dotNumber(argument, n);
    switch (command) {
    case DotCommand::NewPage:
        startNewPage(count);
        count.linesOnPage = 0;
        break;
    case DotCommand::ConditionalPage:
        // With 55 text lines to a page and 50 used, CP 6 breaks the page and CP 5 does not.
        if (number && textLinesPerPage(w) - count.linesOnPage < n) {
            startNewPage(count);
            count.linesOnPage = 0;
        }
        break;
    case DotCommand::PageNumber:
        if (number && n >= 1 && n <= MaxPageNumber) {
            // linesOnPage is kept: the next text line is marked as a page start, but the page does
            // not get longer.
            count.page = n;
            count.newPage = true;
        }
        break;
    case DotCommand::PageLength:
        if (number && n > 0) w->pageLengthInUse = n;
        break;
    case DotCommand::TopMargin:
        if (number && n >= 0) w->topBlankInUse = n;
        break;
    case DotCommand::BottomMargin:
        if (number && n >= 0) w->bottomBlankInUse = n;
        break;
    default: break;
    }
}

// After a complete pagination: the text lines from the page start to the
// cursor line.
void updateLineWithinPage(Window* w) {
    const Line* line = w->currentLine;
    if (!line) return;
    int count = 1;
    while (line && !(line->flags & LineStartsPage)) {
        if (!isFormatLine(line)) ++count;
        if (!line->prev) break;
        line = line->prev;
    }
    setLineNumber(w, count);
}

}  // namespace

void restartPaginationOf(Window* window) {
    ++pagination.changes;
    window->paginationDone = false;
    window->paginationResume = nullptr;
    window->resumeLineInPage = 0;
}

void restartPagination(Window* window) {
    ++pagination.changes;
    if (!window || window->textId < 0) return;
    const int textId = window->textId;
    // Each window has its own resume point, so all windows on the text must start over.
    forEachWindow([textId](Window* w) {
        if (w->textId == textId) restartPaginationOf(w);
    });
}

void restartPagination() { restartPagination(windows.currentWindow); }

void paginateWindow(Window* w) {
    if (w->paginationDone) {
        updateLineWithinPage(w);
        return;
    }
    PageCount count;
    Line* line = w->paginationResume;
    if (!line) {
        line = firstLineOf(w);
        if (!line) return;
        w->paginationResume = line;
        w->resumeLineInPage = 0;
        // Format lines change only the values in use, so a count from the top has to begin with
        // the window's own layout.
        w->pageLengthInUse = w->pageLength;
        w->topBlankInUse = w->topBlankLines;
        w->bottomBlankInUse = w->bottomBlankLines;
    } else {
        // The layout in use stays as the interrupted run left it at this line.
        count.linesOnPage = w->resumeLineInPage;
        count.page = pageNumberOf(line);
    }
    count.lastStartPage = count.page;
    for (; line; line = line->next) {
        const bool format = isFormatLine(line);
        if (format) applyScreenDotCommand(w, line, count);
        else ++count.linesOnPage;
        if (count.linesOnPage > textLinesPerPage(w)) {
            startNewPage(count);
            count.linesOnPage = 1;
        }
        if (line == w->currentLine) setLineNumber(w, count.linesOnPage);
        // A format line stays on the page before the break it asks for: a PA on page 2 is numbered
        // 2, the text after it 3.
        setPage(line, format ? count.lastStartPage : count.page);
        if (!format && count.newPage) {
            setLineFlag(line, true, LineStartsPage);
            w->paginationResume = line;
            // One less, because the resumed loop counts this line again. It need not be 0: a PN
            // after ten lines gives 11 here, and 10 is kept.
            w->resumeLineInPage = count.linesOnPage - 1;
            count.newPage = false;
            count.lastStartPage = count.page;
            if (keyWaiting()) return;
        } else {
            setLineFlag(line, false, LineStartsPage);
        }
    }
    if (w->totalPages != count.page) editor.screenDirty = true;
    w->totalPages = count.page;
    w->paginationDone = true;
}

bool paginateVisibleWindows() {
    Window* first = windows.currentWindow;
    if (!first) return true;
    Window* w = first;
    do {
        if (w->visible && w->showPageBreaks) {
            paginateWindow(w);
            // The remaining windows wait for a later call, which begins at the current window
            // again; for a finished one it only updates the cursor's line number.
            if (keyWaiting()) return false;
        }
        w = w->next;
    } while (w && w != first);
    return true;
}

}  // namespace meridox

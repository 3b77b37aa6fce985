#include "edit/gotoCommands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "edit/paginationLink.h"
#include "print/pagination.h"
#include "menu/choiceList.h"
#include "screen/prompts.h"
#include "screen/shortenedName.h"

namespace meridox {

namespace {

constexpr int FirstPage = 1;
constexpr int WindowListLeft = 17;
constexpr int WindowListTop = 8;
constexpr uint64_t ListReserve = 2000;

Window* current() { return windows.currentWindow; }

// A number prompt of the go-to family; false when it was cancelled or its
// answer was no number.
bool askGotoNumber(int promptMessage, int proposal, int& answer) {
    answer = askRelativeNumber(messageText(promptMessage), proposal);
    return !editor.escPressed && !editor.commandFailed;
}

// Up or down to the next line of the current line's indentation.
void gotoSameIndent(bool up) {
    Window* w = current();
    const Line* start = w->currentLine;
    if (!(up ? start->prev : start->next)) return;
    const int indent = indentOf(start);
    if (indent == 0) return;
    do {
        if (up) lineUp();
        else lineDown();
    } while ((up ? w->currentLine->prev : w->currentLine->next) && indentOf(w->currentLine) != indent);
    w->cursorColumn = indent;
}

// The line of page p: the first line on page p or later, else the last line.
Line* firstLineOfPage(Line* line, int page) {
    while (line->prev && pageNumberOf(line) >= page) line = line->prev;
    while (line->next && pageNumberOf(line) < page) line = line->next;
    return line;
}

}  // namespace

int chooseNumberedEntry(int left, int top, int titleMessage, std::vector<std::string> entries, int first,
                        int preselected) {
    ChoiceList list;
    list.left = left;
    list.top = top;
    list.titleMessage = titleMessage;
    list.hintMessage = Msg::ArrowsScrollEscAborts;
    list.extraKeys = choiceKeysWithDigits();
    if (!setChoiceEntries(list, std::move(entries), first, ListReserve)) return -1;
    list.current = preselected;
    chooseFromList(list);
    return editor.escPressed ? -1 : list.current;
}

int lineNumberInText(const Line* line) {
    int number = 1;
    for (const Line* l = line; l->prev; l = l->prev) ++number;
    return number;
}

void prevSameIndent() { gotoSameIndent(true); }

void nextSameIndent() { gotoSameIndent(false); }

void gotoLine() {
    // With page breaks shown, lineNumber counts within the page, which is
    // no base for "+n": the proposal is the line's number in the text.
    int line = 0;
    if (!askGotoNumber(Msg::GotoLinePrompt, lineNumberInText(current()->currentLine), line)) return;
    if (line > 0) gotoLineNumber(line);
}

void gotoColumn() {
    Window* w = current();
    int column = 0;
    if (!askGotoNumber(Msg::GotoColumnPrompt, w->cursorColumn, column)) return;
    if (column >= 1 && column <= MaxLineCells) w->cursorColumn = column;
}

void gotoPage() {
    Window* w = current();
    if (!w->showPageBreaks) {
        showMessage(Msg::PageBreaksOff);
        return;
    }
    // The page numbers of the whole text, so that every page can be found.
    completePagination(w, false);
    int page = 0;
    if (!askGotoNumber(Msg::GotoPagePrompt, pageNumberOf(w->currentLine), page)) return;
    page = std::clamp(page, FirstPage, MaxPageNumber);
    gotoPosition({firstLineOfPage(w->currentLine, page), 1});
}

void gotoWindow() {
    if (windows.windowCount < 2) {
        showMessage(Msg::OnlyOneWindowOpen);
        return;
    }
    // "n name" inside the frame, whose right edge stays on the screen.
    std::vector<std::string> entries;
    int number = 0;
    forEachWindow([&](Window* w) {
        const std::string prefix = std::to_string(++number) + " ";
        entries.push_back(prefix +
                          shortenedFromLeft(w->fileName, longestChoiceEntry(WindowListLeft) - int(prefix.size())));
    });
    const int chosen =
        chooseNumberedEntry(WindowListLeft, WindowListTop, Msg::WindowsTitle, std::move(entries), 1, indexOfCurrent());
    if (chosen > 0) makeWindowCurrent(chosen);
}

void gotoPreviousPosition() {
    const TextPosition target = editor.previousPosition;
    if (!target.isSet() || !findWindowShowing(target.line)) return;
    gotoPosition(target);
}

}  // namespace meridox

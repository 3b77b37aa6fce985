#include "search/replace.h"

#include <algorithm>
#include <cstring>

#include "command/editorState.h"
#include "command/messages.h"
#include "core/block.h"
#include "core/blockCommands.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "print/pagination.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/video.h"
#include "screen/windowDisplay.h"
#include "search/find.h"
#include "search/searchBox.h"

namespace meridox {

namespace {

constexpr int ReplaceBoxRows = 5;
constexpr int ReplaceBoxMaxTop = 20;
constexpr int ReplaceBoxMenuTop = 10;

constexpr std::string_view LineEnd = "\r\n";

bool macroPlaying() { return editor.macroKeysPending > 0; }

// The string's first CR LF is its last two characters.
bool endsInLineEnd(std::string_view text) {
    const size_t at = text.find(LineEnd);
    return at != std::string_view::npos && at + 2 == text.size();
}

// The J/N/A/Q question, placed above the hit (below it near the top).
uint8_t askAboutHit(std::string_view question) {
    const Window* w = windows.currentWindow;
    const int screenRow = w->firstTextRow + w->cursorRow - 1;
    const int row = screenRow < 5 ? screenRow + 1 : screenRow - 4;
    return promptBox(question, row, {ChoiceYes, ChoiceNo, ChoiceAll, ChoiceQuit, KeyEsc}, BoxNormal);
}

// The end of the command: every window follows the changed text.
void finishReplace(bool nothingFound) {
    if (nothingFound) showMessage(Msg::NotFound);
    editor.commandDone = true;
    syncAllWindows();
}

// Goes to the start the options ask for; false when the command must end.
bool goToSearchStart() {
    if (searchState.withinBlock) {
        if (noValidBlock()) {
            showMessage(Msg::NoBlockMarked);
            return false;
        }
        gotoPosition(searchState.searchBackward ? block.blockEnd : block.blockBegin);
        return !editor.commandFailed;
    }
    if (searchState.searchGlobal) {
        if (searchState.searchBackward) textEnd();
        else textBegin();
    }
    return true;
}

// The hits one by one, from the cursor, until the count, the range or the
// user ends it.
void replaceLoop() {
    const bool backward = searchState.searchBackward;
    const int searchLength = int(searchState.searchText.size());
    const std::string question = messageText(Msg::ReplaceQuestion) + messageText(Msg::ReplaceAnswers);
    int count = searchState.repeatCount;
    bool nothingFound = true;
    bool firstPass = true;
    bool busyShown = false;
    Window* w = windows.currentWindow;
    int column = w->cursorColumn - (backward ? 1 : 0);

    for (;;) {
        if (firstPass) {
            setMessageLine(messageText(Msg::BusySearching));
            redrawScreen();
            firstPass = searchState.askEach;
        } else if (!searchState.askEach && !busyShown && !keyWaiting()) {
            // The text stays on the line once it is there.
            setMessageLine(messageText(Msg::BusyWorking));
            busyShown = true;
        }

        int hitColumn = column;
        int stepped = 0;
        Line* hit = searchNextMatch(hitColumn, searchState.searchText, w->currentLine, &stepped);
        if (editor.escPressed) {
            finishReplace(false);
            return;
        }
        if (!hit) break;
        nothingFound = false;
        column = hitColumn;
        moveCursorToLine(hit, backward ? column : column + searchLength, !backward, stepped);

        bool act = true;
        bool finish = false;
        if (searchState.askEach) {
            clearMessageLine();
            showMatch(column, column + searchLength - 1, video.activeColours[ColourStatusLine], false);
            switch (askAboutHit(question)) {
            case ChoiceYes: break;
            case ChoiceNo: act = false; break;
            case ChoiceAll: searchState.askEach = false; break;
            case ChoiceQuit:
                act = false;
                finish = true;
                break;
            default:  // Esc, or the abort key
                finishReplace(false);
                return;
            }
        }
        // A hit whose trailing CR LF is the line end has dealt with the line.
        const bool tookLineEnd = searchState.searchText.ends_with(LineEnd) && hit->next &&
                                 column + searchLength - 1 == lineLength(hit) + 2;
        if (act && !replaceAt(column)) break;
        const int replaceLength = int(searchState.replaceText.size());
        // A skipped hit is passed over whole, so the text right behind it
        // is still searched whatever the replacement's length; a replaced
        // one is left behind with its line end, which is never searched
        // twice.
        const int behind = column + (act ? replaceLength + (tookLineEnd ? 2 : 0) : searchLength);

        if (!finish && !searchState.withinBlock && !searchState.searchGlobal && --count < 1) finish = true;
        if (finish) {
            if (!backward)
                w->cursorColumn = std::clamp(column + (act ? replaceLength : searchLength), 1, MaxLineCells);
            break;
        }

        if (backward) {
            w->cursorColumn = column - 1;
            column = w->cursorColumn;
            if (w->cursorColumn < searchLength) {
                Line* previous = w->currentLine->prev;
                if (!previous) break;
                moveCursorToLine(previous, lineLength(previous) + 1, false);
                // The whole previous line, its line end included.
                column = lineLength(previous) + 2;
            }
        } else {
            w->cursorColumn = std::clamp(behind, 1, MaxLineCells);
            // The line is done when no hit fits into its text and line end
            // any more; its buffer may end right behind the text (a loaded
            // line), so the buffer's size does not tell.
            if (lineLength(w->currentLine) + 2 < searchLength + w->cursorColumn - 1) {
                Line* next = w->currentLine->next;
                if (!next) {
                    lineEnd();
                    break;
                }
                moveCursorToLine(next, 1, true);
            }
            column = w->cursorColumn;
        }
        if (searchState.withinBlock && !positionInBlock(w->currentLine, w->cursorColumn, false)) break;
    }
    finishReplace(nothingFound);
}

}  // namespace

bool replaceAt(int column) {
    Window* w = windows.currentWindow;
    Line* line = w->currentLine;
    const std::string_view from = searchState.searchText;
    const std::string_view to = searchState.replaceText;
    const int length = lineLength(line);
    int s = int(from.size());
    // A line end matched by a trailing CR LF stays where it is.
    if (from.ends_with(LineEnd) && line->next && column + s - 1 == length + 2) s -= 2;
    const int t = int(to.size());
    const int delta = t - s;
    const int tailStart = column + s;
    const int tailLength = std::max(length - tailStart + 1, 0);
    // The text's own end decides, not the size its buffer has grown to.
    const int newEnd = std::max(column + t - 1, tailStart + tailLength - 1 + delta);
    if (newEnd > MaxLineCells) {
        showMessage(Msg::LineTooLong);
        showMessage(Msg::NoMemory);
        return false;
    }
    if (newEnd > line->capacity && !ensureCapacity(line, newEnd, true)) {
        showMessage(Msg::NoMemory);
        return false;
    }
    w->modified = true;
    uint8_t* text = line->text;
    const int oldEnd = std::min(std::max(length, column + s - 1), int(line->capacity));
    if (tailLength > 0 && delta != 0) std::memmove(text + column + t, text + tailStart, size_t(tailLength));
    if (newEnd < oldEnd) std::memset(text + newEnd + 1, ' ', size_t(oldEnd - newEnd));
    if (t > 0) std::memcpy(text + column, to.data(), size_t(t));
    // Positions inside the replaced cells stay at its first cell.
    if (delta != 0) shiftPositionsBehind(line, column, delta);
    if (std::any_of(to.begin(), to.end(), [](char c) { return isFontControl(uint8_t(c)); }))
        line->flags |= LineHasFontCodes;
    restartPagination();
    return true;
}

void replace() {
    if (editor.replaceMacroRunning) {
        showMessage(Msg::MacroNotApplicableHere);
        return;
    }
    editor.longOperation = true;
    searchState.lastSearchKind = SearchKind::Nothing;
    const bool prompting = searchState.promptsEnabled;
    {
        SearchBox box(ReplaceBoxRows, ReplaceBoxMaxTop, ReplaceBoxMenuTop, prompting && !macroPlaying());
        if (prompting) {
            box.setTitle(Msg::SearchForPrompt);
            if (!box.edit(1, MaxSearchText, searchState.searchText)) return;
        }
        if (searchState.searchText.empty()) return;
        if (prompting) {
            box.setTitle(Msg::ReplaceWithPrompt);
            if (!box.edit(2, MaxSearchText, searchState.replaceText)) return;
        }
        searchState.lastSearchKind = SearchKind::Replace;
        if (prompting) {
            box.setTitle(Msg::ReplaceOptionsPrompt);
            if (!box.edit(3, MaxOptionText, searchState.optionText)) return;
        }
        if (!parseSearchOptions()) return;
    }
    if (editor.escPressed || editor.commandFailed) return;
    if (!goToSearchStart()) return;

    // Replacing "x" CR LF by "y" CR LF changes the x and keeps the line end.
    if (endsInLineEnd(searchState.searchText) && searchState.replaceText.size() > 1 && endsInLineEnd(searchState.replaceText))
        searchState.replaceText.resize(searchState.replaceText.size() - 2);
    replaceLoop();
}

void replaceWithMacro() {
    if (editor.replaceMacroRunning) {
        showMessage(Msg::MacroNotApplicableHere);
        return;
    }
    // Until macros can be played at a hit.
    searchState.lastSearchKind = SearchKind::Nothing;
    showMessage(Msg::MacroSearchNotAvailable);
}

}  // namespace meridox

#include "search/replace.h"

#include <algorithm>
#include <cstring>

#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/block.h"
#include "core/blockCommands.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "macro/macroList.h"
#include "macro/macroPlayback.h"
#include "macro/macroSlots.h"
#include "print/pagination.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"
#include "screen/video.h"
#include "screen/windowDisplay.h"
#include "search/find.h"
#include "search/searchBox.h"
#include "search/searchStrings.h"

namespace meridox {

namespace {

constexpr int ReplaceBoxRows = 5;
constexpr int ReplaceBoxMaxTop = 20;
constexpr int MacroSearchBoxMaxTop = 10;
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

// The second field of the box: the replacement, or the macro to play at
// each hit (its description shown). False when the command ends there.
bool askReplacement(SearchBox& box, SearchKind kind) {
    if (kind == SearchKind::Replace) {
        box.setTitle(Msg::ReplaceWithPrompt);
        return box.edit(2, MaxSearchText, searchState.replaceText, &searchState.cells);
    }
    box.setTitle(Msg::MacroToUse);
    const int slot = chooseMacroSlot(Msg::ArrowsScrollEscAborts);
    if (!isMacroSlot(slot)) return false;
    searchState.searchMacro = slot;
    if (!macros.macroText[size_t(slot)].empty()) box.showText(2, macros.macroDescription[size_t(slot)]);
    return true;
}

// The box of replace and the macro search: the search text, the second
// field and the options, then the start the options ask for. False when
// the command ends there; a search macro cannot start either of them.
bool askReplaceStrings(int maxTop, SearchKind kind) {
    if (editor.replaceMacroRunning) {
        showMessage(Msg::MacroNotApplicableHere);
        return false;
    }
    editor.longOperation = true;
    searchState.lastSearchKind = SearchKind::Nothing;
    const bool prompting = searchState.promptsEnabled;
    {
        SearchBox box(ReplaceBoxRows, maxTop, ReplaceBoxMenuTop, prompting && !macroPlaying());
        if (prompting) {
            box.setTitle(Msg::SearchForPrompt);
            releaseSearchCells();
            if (!box.edit(1, MaxSearchText, searchState.searchText, &searchState.cells)) return false;
        }
        if (searchState.searchText.empty()) return false;
        if (prompting && !askReplacement(box, kind)) return false;
        if (kind == SearchKind::MacroSearch) searchState.replaceText.clear();
        searchState.lastSearchKind = kind;
        if (prompting) {
            box.setTitle(Msg::ReplaceOptionsPrompt);
            if (!box.edit(3, MaxOptionText, searchState.optionText)) return false;
        }
        if (!parseSearchOptions()) return false;
    }
    if (editor.escPressed || editor.commandFailed) return false;
    return goToSearchStart();
}

// The search macro at a hit, its keys handled to their end with the
// search's own state kept aside: whatever the macro finds or sets, the
// search goes on as it was, and the macro's prompts are shown even when ^L
// repeats the search. False when the search must end: the macro failed or
// was aborted (a message box came up), or no text is left.
bool playMacroAtHit() {
    const SearchState saved = searchState;
    searchState.promptsEnabled = true;
    bool complete = false;
    {
        ScopedValue running(editor.replaceMacroRunning, true);
        complete = runMacroToEnd(saved.searchMacro);
    }
    searchState = saved;
    searchState.lastSearchKind = SearchKind::MacroSearch;
    editor.longOperation = true;
    return complete && windows.windowCount > 0 && !editor.quitRequested;
}

// One replace command going through its hits.
struct ReplaceRun {
    bool withMacro = false;  // the macro is played at each hit instead of replacing it
    bool backward = false;
    TextSearchStrings strings;  // the strings in the cells of the text searched now
    int searchLength = 0;       // of the search string in those cells
    std::string question;       // the J/N/A/Q question
    int count = 1;              // hits still to replace without G or L
    bool nothingFound = true;
    bool firstPass = true;   // the searching message is still to show
    bool busyShown = false;  // the working message is on the line
    int column = 0;          // where the next search starts; the hit's column after a find
};

void showProgress(ReplaceRun& run) {
    if (run.firstPass) {
        setMessageLine(messageText(Msg::BusySearching));
        redrawScreen();
        run.firstPass = searchState.askEach;
    } else if (!searchState.askEach && !run.busyShown && !keyWaiting()) {
        // The text stays on the line once it is there.
        setMessageLine(messageText(Msg::BusyWorking));
        run.busyShown = true;
    }
}

enum class HitAnswer { Act, Skip, Quit, Abort };

// What to do with the hit at run.column; the user is asked unless A was
// answered or the options said so.
HitAnswer answerForHit(const ReplaceRun& run) {
    if (!searchState.askEach) return HitAnswer::Act;
    clearMessageLine();
    showMatch(run.column, run.column + run.searchLength - 1, video.activeColours[ColourStatusLine], false);
    switch (askAboutHit(run.question)) {
    case ChoiceYes: return HitAnswer::Act;
    case ChoiceNo: return HitAnswer::Skip;
    case ChoiceAll: searchState.askEach = false; return HitAnswer::Act;
    case ChoiceQuit: return HitAnswer::Quit;
    default: return HitAnswer::Abort;  // Esc, or the abort key
    }
}

// The cursor on from the hit, to where the search goes on: behind it
// (behind: the first column after the hit as it stands now), or from where
// a macro left it. False when the text ends.
bool moveOnFromHit(ReplaceRun& run, Window* w, int behind, bool cursorPlaced) {
    if (run.backward) {
        w->cursorColumn = (cursorPlaced ? w->cursorColumn : run.column) - 1;
        run.column = w->cursorColumn;
        if (w->cursorColumn < run.searchLength) {
            Line* previous = w->currentLine->prev;
            if (!previous) return false;
            moveCursorToLine(previous, lineLength(previous) + 1, false);
            // The whole previous line, its line end included.
            run.column = lineLength(previous) + 2;
        }
        return true;
    }
    if (!cursorPlaced) w->cursorColumn = std::clamp(behind, 1, MaxLineCells);
    // The line is done when no hit fits into its text and line end any
    // more; its buffer may end right behind the text (a loaded line), so
    // the buffer's size does not tell.
    if (lineLength(w->currentLine) + 2 < run.searchLength + w->cursorColumn - 1) {
        Line* next = w->currentLine->next;
        if (!next) {
            lineEnd();
            return false;
        }
        moveCursorToLine(next, 1, true);
    }
    run.column = w->cursorColumn;
    return true;
}

enum class HitEnd { Next, Stop, Abort };

// The hit at run.column acted on as answered; Next: the search goes on.
HitEnd handleHit(ReplaceRun& run, Window*& w, const Line* hit) {
    const HitAnswer answer = answerForHit(run);
    if (answer == HitAnswer::Abort) return HitEnd::Abort;
    const int column = run.column;
    const bool act = answer == HitAnswer::Act;
    // A hit whose trailing CR LF is the line end has dealt with the line.
    const bool tookLineEnd = std::string_view(run.strings.pattern).ends_with(LineEnd) && hit->next &&
                             column + run.searchLength - 1 == lineLength(hit) + 2;
    if (act && run.withMacro) {
        if (!playMacroAtHit()) return HitEnd::Abort;
        // The macro may have gone on in another text.
        w = windows.currentWindow;
        run.strings = searchStringsFor(w, false);
        run.searchLength = int(run.strings.pattern.size());
    } else if (act && !replaceAt(column)) {
        return HitEnd::Stop;
    }
    // The macro leaves the cursor where the search goes on.
    const bool cursorPlaced = act && run.withMacro;
    const int replaceLength = run.withMacro ? 0 : int(searchStringsFor(w, true).replacement.size());
    // A skipped hit is passed over whole, so the text right behind it is
    // still searched whatever the replacement's length; a replaced one is
    // left behind with its line end, which is never searched twice.
    const int behind = column + (act ? replaceLength + (tookLineEnd ? 2 : 0) : run.searchLength);

    bool finish = answer == HitAnswer::Quit;
    if (!finish && !searchState.withinBlock && !searchState.searchGlobal && --run.count < 1) finish = true;
    if (finish) {
        if (!run.backward && !cursorPlaced)
            w->cursorColumn = std::clamp(column + (act ? replaceLength : run.searchLength), 1, MaxLineCells);
        return HitEnd::Stop;
    }
    if (!moveOnFromHit(run, w, behind, cursorPlaced)) return HitEnd::Stop;
    if (searchState.withinBlock && !positionInBlock(w->currentLine, w->cursorColumn, false)) return HitEnd::Stop;
    return HitEnd::Next;
}

// The hits one by one, from the cursor, until the count, the range or the
// user ends it. With a macro, the macro is played at each hit instead of
// replacing it, and the search goes on from where it left the cursor.
void replaceLoop(bool withMacro) {
    ReplaceRun run;
    run.withMacro = withMacro;
    run.backward = searchState.searchBackward;
    run.strings = searchStringsFor(windows.currentWindow, false);
    run.searchLength = int(run.strings.pattern.size());
    run.question =
        messageText(withMacro ? Msg::UseMacroQuestion : Msg::ReplaceQuestion) + messageText(Msg::ReplaceAnswers);
    run.count = searchState.repeatCount;
    Window* w = windows.currentWindow;
    run.column = w->cursorColumn - (run.backward ? 1 : 0);

    for (;;) {
        showProgress(run);
        int hitColumn = run.column;
        int stepped = 0;
        Line* hit = searchNextMatch(hitColumn, run.strings, w->currentLine, &stepped);
        if (editor.escPressed) {
            finishReplace(false);
            return;
        }
        if (!hit) break;
        run.nothingFound = false;
        run.column = hitColumn;
        moveCursorToLine(hit, run.backward ? hitColumn : hitColumn + run.searchLength, !run.backward, stepped);
        const HitEnd end = handleHit(run, w, hit);
        if (end == HitEnd::Abort) {
            finishReplace(false);
            return;
        }
        if (end == HitEnd::Stop) break;
    }
    finishReplace(run.nothingFound);
}

}  // namespace

bool replaceAt(int column) {
    Window* w = windows.currentWindow;
    Line* line = w->currentLine;
    const TextSearchStrings strings = searchStringsFor(w, true);
    if (!strings.replacementFits) {
        showMessage(Msg::CharacterNotStorable);
        return false;
    }
    const std::string_view from = strings.pattern;
    const std::string_view to = strings.replacement;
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
    if (!askReplaceStrings(ReplaceBoxMaxTop, SearchKind::Replace)) return;
    // Replacing "x" CR LF by "y" CR LF changes the x and keeps the line end.
    if (endsInLineEnd(searchState.searchText) && searchState.replaceText.size() > 1 &&
        endsInLineEnd(searchState.replaceText))
        searchState.replaceText.resize(searchState.replaceText.size() - 2);
    replaceLoop(false);
}

void replaceWithMacro() {
    if (askReplaceStrings(MacroSearchBoxMaxTop, SearchKind::MacroSearch)) replaceLoop(true);
}

}  // namespace meridox

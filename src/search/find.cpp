#include "search/find.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "command/editorState.h"
#include "command/messages.h"
#include "core/block.h"
#include "core/blockCommands.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "files/textFiles.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/video.h"
#include "screen/windowDisplay.h"
#include "search/replace.h"
#include "search/searchBox.h"
#include "search/searchStrings.h"
#include "search/strings.h"

namespace meridox {

SearchState searchState;

namespace {

constexpr int FindBoxRows = 4;
constexpr int FindBoxMaxTop = 21;
constexpr int FindBoxMenuTop = 12;

constexpr int MaxRepeatCount = 32767;
// The abort key is looked for on the first line and then every so many:
// on a terminal the look is a system call, which costs more than
// searching a line.
constexpr int LinesPerPoll = 64;

bool macroPlaying() { return editor.macroKeysPending > 0; }

// The hit is a whole word when the cells around it are delimiters or lie
// outside the copy.
bool isWholeWord(std::span<const uint8_t> copy, int hit, int length, int end, const TextSearchStrings& s) {
    if (hit > 1 && !s.delimiter[copy[size_t(hit - 1)]]) return false;
    if (hit + length <= end && !s.delimiter[copy[size_t(hit + length)]]) return false;
    return true;
}

// Searches the copy of one line in cells 1..end; returns the hit or 0.
int searchCopy(std::span<const uint8_t> copy, int column, int end, const TextSearchStrings& s) {
    const std::string_view pattern = s.pattern;
    const int length = int(pattern.size());
    if (!searchState.searchBackward) {
        int hit = posForward(copy, column, end, pattern);
        while (hit > 0 && searchState.wholeWords && !isWholeWord(copy, hit, length, end, s))
            hit = posForward(copy, hit + 1, end, pattern);
        return hit;
    }
    int hit = posBackward(copy, std::min(column, end), pattern);
    while (hit > 0 && searchState.wholeWords && !isWholeWord(copy, hit, length, end, s))
        hit = posBackward(copy, hit + length - 2, pattern);
    return hit;
}

// Copies cells 1..end of the line into the transfer buffer (cells past the
// line's capacity as blanks), with CR LF in the last two when another line
// follows, so a pattern can end at the line end.
void copyLine(const Line* line, int end, const TextSearchStrings& s) {
    uint8_t* buffer = fileState.transferBuffer.data();
    const int cells = std::min<int>(end, line->capacity);
    std::memcpy(buffer + 1, line->text + 1, size_t(cells));
    if (cells < end) std::memset(buffer + 1 + cells, ' ', size_t(end - cells));
    if (searchState.ignoreCase) foldCells(fileState.transferBuffer, end, s.fold);
    if (line->next) {
        buffer[end - 1] = '\r';
        buffer[end] = '\n';
    }
}

// A pattern whose last character can stand neither in the line end the
// copy adds nor in the blanks behind the text is found within the line's
// own cells or not at all: those are searched in place.
bool searchesInPlace(std::string_view pattern) {
    return !searchState.ignoreCase && !pattern.empty() && pattern.back() != ' ' &&
           pattern.find_first_of("\r\n") == std::string_view::npos;
}

// Lines scanned as one run at most, between looks at the keyboard; runs
// start short, for texts where hits come thick (replacing all).
constexpr int FirstRunLines = 4;
constexpr int RunLines = 256;

// The last line of the run of up to lines lines from line on whose buffers
// lie one behind the other in memory (the lines of a loaded file do).
Line* runFrom(Line* line, int lines, int& count) {
    Line* last = line;
    for (count = 1; count < lines && last->next; ++count) {
        Line* next = last->next;
        if (!cellsFollow(last, next)) break;
        last = next;
    }
    return last;
}

// Forward from column on line: the first hit of a pattern searched in
// place, each run of lines with one scan of its memory; a place the scan
// finds counts when it lies in the cells of one line.
Line* scanForward(int& column, const TextSearchStrings& s, Line* line, int& stepped) {
    const std::string_view pattern = s.pattern;
    const int m = int(pattern.size());
    const auto first = uint8_t(pattern[0]);
    int col = column;
    int runLines = FirstRunLines;
    stepped = 0;
    for (int count = 0; line; line = line->next, col = 1, runLines = std::min(runLines * 2, RunLines), ++stepped) {
        pollKeyboard();
        if (editor.escPressed) return nullptr;
        Line* last = runFrom(line, runLines, count);
        const uint8_t* const end = last->text + last->capacity + 1;
        Line* at = line;
        int atIndex = 0;  // lines from the run's first to at
        int length = lineLength(at);
        for (const uint8_t* p = line->text + std::max(col, 1); end - p >= m; ++p) {
            p = static_cast<const uint8_t*>(std::memchr(p, first, size_t(end - p - m + 1)));
            if (!p) break;
            while (p > at->text + at->capacity) {
                at = at->next;
                ++atIndex;
                length = lineLength(at);
                col = 1;
            }
            const int hit = int(p - at->text);
            if (hit < col || hit + m - 1 > length || std::memcmp(p, pattern.data(), size_t(m)) != 0) continue;
            if (searchState.wholeWords &&
                !isWholeWord(std::span<const uint8_t>(static_cast<const uint8_t*>(at->text), size_t(length) + 1), hit,
                             m, length, s))
                continue;
            column = hit;
            stepped += atIndex;
            return at;
        }
        line = last;
        stepped += count - 1;
    }
    return nullptr;
}

Line* searchLines(int& column, const TextSearchStrings& s, Line* line, int& stepped);

}  // namespace

void resetSearchState() { searchState = SearchState{}; }

bool parseSearchOptions() {
    searchState.ignoreCase = searchState.searchBackward = searchState.wholeWords = false;
    searchState.searchGlobal = searchState.withinBlock = false;
    searchState.askEach = true;
    searchState.repeatCount = 1;
    const std::string& text = searchState.optionText;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) {
        case 'U': searchState.ignoreCase = true; break;
        case 'B': searchState.searchBackward = true; break;
        case 'G': searchState.searchGlobal = true; break;
        case 'W': searchState.wholeWords = true; break;
        case 'L': searchState.withinBlock = true; break;
        case 'N': searchState.askEach = false; break;
        default:
            if (c >= '0' && c <= '9') {
                long number = 0;
                size_t j = i;
                for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j)
                    number = std::min<long>(number * 10 + (text[j] - '0'), MaxRepeatCount + 1L);
                if (number > MaxRepeatCount) {
                    searchState.repeatCount = 1;
                    showMessage(Msg::InvalidInteger);
                    return false;
                }
                searchState.repeatCount = int(number);
                i = j - 1;
            }
            break;
        }
    }
    return true;
}

Line* searchNextMatch(int& column, const TextSearchStrings& strings, Line* line, int* stepped) {
    int steps = 0;
    Line* hit = searchLines(column, strings, line, steps);
    if (stepped) *stepped = steps;
    return hit;
}

namespace {

Line* searchLines(int& column, const TextSearchStrings& strings, Line* line, int& stepped) {
    stepped = 0;
    if (!strings.patternFits || strings.pattern.empty()) return nullptr;
    const bool forward = !searchState.searchBackward;
    const bool limited = searchState.withinBlock;
    const Line* limitLine = forward ? block.blockEnd.line : block.blockBegin.line;
    // Starting on the limit line already makes it the last one searched.
    bool passedLimit = limited && line == limitLine;
    int col = column;
    int hit = 0;
    int linesSincePoll = 0;
    const bool inPlace = searchesInPlace(strings.pattern);
    if (inPlace && forward && !limited) return scanForward(column, strings, line, stepped);
    while (line) {
        if (linesSincePoll-- == 0) {
            pollKeyboard();
            linesSincePoll = LinesPerPoll - 1;
        }
        if (editor.escPressed) return nullptr;
        const int length = lineLength(line);
        const int end = length + 2;
        // Backward from beyond the text searches the whole line.
        if (!forward) col = std::min(col, end);
        if (col > 0 && end >= col) {
            if (inPlace) {
                const std::span<const uint8_t> cells(static_cast<const uint8_t*>(line->text), size_t(length) + 1);
                hit = searchCopy(cells, col, length, strings);
            } else {
                copyLine(line, end, strings);
                hit = searchCopy(std::span<const uint8_t>(fileState.transferBuffer), col, end, strings);
            }
            if (hit > 0) break;
        }
        if (limited && passedLimit) return nullptr;
        line = forward ? line->next : line->prev;
        if (!line) return nullptr;
        ++stepped;
        col = forward ? 1 : lineLength(line) + 2;
        if (limited && line == limitLine) passedLimit = true;
    }
    if (!line) return nullptr;
    if (limited && !positionInBlock(line, hit, true)) return nullptr;
    column = hit;
    return line;
}

}  // namespace

void moveCursorToLine(Line* target, int column, bool forward, int stepped) {
    Window* w = windows.currentWindow;
    int number = w->lineNumber;
    Line* l = w->currentLine;
    if (stepped >= 0) {
        l = target;
        number += forward ? stepped : -stepped;
    }
    while (l && l != target) {
        l = forward ? l->next : l->prev;
        number += forward ? 1 : -1;
    }
    if (l) {
        w->currentLine = target;
        w->lineNumber = number;
    }
    w->cursorColumn = std::clamp(column, 1, MaxLineCells);
    syncCursorRow(w);
}

void find() {
    editor.longOperation = true;
    const bool prompting = searchState.promptsEnabled;
    {
        SearchBox box(FindBoxRows, FindBoxMaxTop, FindBoxMenuTop, prompting && !macroPlaying());
        if (prompting) {
            box.setTitle(Msg::SearchForPrompt);
            releaseSearchCells();
            if (!box.edit(1, MaxSearchText, searchState.searchText, &searchState.cells)) return;
        }
        if (searchState.searchText.empty()) return;
        searchState.lastSearchKind = SearchKind::Find;
        if (prompting) {
            box.setTitle(Msg::FindOptionsPrompt);
            if (!box.edit(2, MaxOptionText, searchState.optionText)) return;
        }
        if (!parseSearchOptions()) return;
    }
    if (editor.escPressed || editor.commandFailed) return;

    if (searchState.withinBlock) {
        if (noValidBlock()) {
            showMessage(Msg::NoBlockMarked);
            return;
        }
        gotoPosition(searchState.searchBackward ? block.blockEnd : block.blockBegin);
        if (editor.commandFailed) return;
    } else if (searchState.searchGlobal) {
        if (searchState.searchBackward) textEnd();
        else textBegin();
    }
    setMessageLine(messageText(Msg::BusySearching));

    const TextSearchStrings strings = searchStringsFor(windows.currentWindow, false);
    const int length = int(strings.pattern.size());
    int count = searchState.repeatCount;
    Line* hit = nullptr;
    do {
        Window* w = windows.currentWindow;
        int column = w->cursorColumn - (searchState.searchBackward ? 1 : 0);
        int stepped = 0;
        hit = searchNextMatch(column, strings, w->currentLine, &stepped);
        --count;
        if (hit) {
            moveCursorToLine(hit, searchState.searchBackward ? column : column + length, !searchState.searchBackward,
                             stepped);
            if (count <= 0) showMatch(column, column + length - 1, video.activeColours[ColourStatusLine], true);
        } else if (!editor.escPressed) {
            showMessage(Msg::NotFound);
        }
    } while (count > 0 && hit);
}

void repeatFind() {
    ScopedValue noPrompts(searchState.promptsEnabled, false);
    switch (searchState.lastSearchKind) {
    case SearchKind::Find: find(); break;
    case SearchKind::Replace: replace(); break;
    case SearchKind::MacroSearch: replaceWithMacro(); break;
    case SearchKind::Nothing: break;
    }
}

}  // namespace meridox

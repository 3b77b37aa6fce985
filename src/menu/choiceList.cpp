/*
 * Runs a boxed list of choices. Filling a list takes over its texts and charges their heap; the
 * key loop then moves the bar or picks an entry and leaves the outcome in list.current, with
 * editor.escPressed telling an abort from a choice. Entries go by numbers from first to last, from
 * which row and text are worked out. A list is emptied at the end of a choice, so it must be
 * filled again before it is shown again.
 */
#include "menu/choiceList.h"

#include <algorithm>

#include "command/editorState.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/lineStore.h"
#include "menu/help.h"
#include "platform/heap.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/video.h"
#include "search/strings.h"

namespace meridox {

namespace {

uint8_t hotLetterOf(const std::string& text) {
    std::string letter(1, firstNonBlank(text));
    upcaseString(letter);
    return uint8_t(letter[0]);
}

const std::string& entryText(const ChoiceList& list, int index) {
    // A number outside the list gets this empty text; being static, it outlives the call that
    // returns a reference to it.
    static const std::string none;
    const long at = long(index) - list.first;
    if (at < 0 || at >= long(list.entries.size())) return none;
    return list.entries[size_t(at)];
}

void drawEntry(const ChoiceList& list, int index) {
    const int inner = list.right - list.left - 1;
    if (inner <= 0) return;
    const std::string& text = entryText(list, index);
    const std::string field = padField(text, inner);
    const int row = list.top + (index - list.first) + 1;
    const int column = list.left + 1;
    const ColourTable& c = video.activeColours;
    if (index == list.current) {
        fastWrite(field, row, column, c[ColourMenuChoice]);
        return;
    }
    fastWrite(field, row, column, c[ColourMenuText]);
    if (list.hotLetters) {
        const size_t at = text.find_first_not_of(' ');
        // With inner 10 the test lets the letter stand at 8 at most, which colours column + 9, the
        // last one inside the frame.
        if (at != std::string::npos && int(at) + 2 <= inner)
            changeAttribute(1, row, column + 1 + int(at), c[ColourMenuHilite]);
    }
}

}  // namespace

ChoiceList::~ChoiceList() { freeChoiceEntries(*this); }

KeySet choiceKeysWithDigits() {
    KeySet keys = StandardChoiceKeys;
    for (uint8_t d = '0'; d <= '9'; ++d) keys.bits.set(d);
    return keys;
}

bool setChoiceEntries(ChoiceList& list, std::vector<std::string> texts, int first, uint64_t reserve) {
    // The old entries go first so that their charge does not stand in the way of the new one; when
    // memory is refused the list is therefore left empty.
    freeChoiceEntries(list);
    uint64_t bytes = 0;
    for (const std::string& t : texts) bytes += t.size() + sizeof(std::string);
    if (!enoughMemory(bytes, reserve) || !heapCharge(bytes)) {
        showMessage(Msg::NoMemory);
        return false;
    }
    list.chargedBytes = bytes;
    list.entries = std::move(texts);
    list.first = first;
    // Ten texts from first 0 give last 9; no texts give first - 1, so that loops from first to
    // last do not run.
    list.last = first + int(list.entries.size()) - 1;
    return true;
}

void freeChoiceEntries(ChoiceList& list) {
    // The swap hands the vector's storage to a temporary that frees it at once, where clear()
    // would keep the capacity.
    std::vector<std::string>().swap(list.entries);
    heapRelease(list.chargedBytes);
    // With the count at 0 a second call, such as the destructor's after a finished choice,
    // releases nothing twice.
    list.chargedBytes = 0;
}

// The counterpart of the right edge set in chooseFromList: 80 columns and left 26 give 51, and 26
// + 51 + 3 is 80.
int longestChoiceEntry(int left) { return video.screenColumns - left - 3; }

void chooseFromList(ChoiceList& list) {
    editor.longOperation = true;
    // While macro keys are pending the list works unseen. This is settled once, so that the box is
    // closed exactly when it was opened, even if the macro's keys run out in between.
    const bool drawn = editor.macroKeysPending == 0;
    const std::string title = list.titleMessage ? messageText(list.titleMessage) : std::string();
    size_t longest = title.size();
    for (const std::string& e : list.entries) longest = std::max(longest, e.size());
    list.right = list.left + int(longest) + 3;
    // With top 13 and ten entries the bottom is 24: the entries take rows 14 to 23 between the two
    // frame lines.
    list.bottom = list.top + (list.last - list.first) + 2;
    if (list.current < list.first || list.current > list.last) list.current = list.first;

    KeySet allowed = list.extraKeys;
    if (list.hotLetters)
        for (const std::string& e : list.entries) allowed.bits.set(hotLetterOf(e));
    allowed.bits.reset(0);

    BoxRecord box;
    const std::string hint = list.hintMessage ? messageText(list.hintMessage) : std::string();
    if (drawn) {
        openTitledBox(DialogFrame, title, list.left, list.top, list.right, list.bottom, box);
        clearHint();
        setMessageLine(hint);
        hideCursor();
        for (int i = list.first; i <= list.last; ++i) drawEntry(list, i);
    }

    int selected = -1;
    // Esc already set on entry ends the loop before a key is read, and the list returns as
    // aborted.
    while (selected < 0 && !editor.escPressed) {
        if (drawn) drawEntry(list, list.current);
        const uint8_t key = readChoice(allowed);
        if (editor.escPressed) break;
        const int old = list.current;
        bool byLetter = false;
        if (list.hotLetters) {
            for (int i = list.first; i <= list.last; ++i) {
                // Hot letters are tried before the digits and arrows, and of entries sharing a
                // letter the first one wins.
                if (hotLetterOf(entryText(list, i)) == key && key > ' ') {
                    selected = i;
                    byLetter = true;
                    break;
                }
            }
        }
        if (byLetter) break;
        // A digit means the entry's number, not its place: in a list from 1 to 5, 1 picks the top
        // entry and 0 picks nothing.
        if (key >= '0' && key <= '9' && key - '0' >= list.first && key - '0' <= list.last) {
            selected = key - '0';
        } else if (key == ChoiceUp) {
            list.current = list.current > list.first ? list.current - 1 : list.last;
        } else if (key == ChoiceDown) {
            list.current = list.current < list.last ? list.current + 1 : list.first;
        } else if (key == ChoiceHelp) {
            showHelp(editor.lastCommand);
            if (drawn) setMessageLine(hint);
        } else if (key == KeyEnter) {
            selected = list.current;
        } else if (key == KeyEsc) {
            editor.escPressed = true;
        }
        // The entry the bar has left is redrawn only now, as drawEntry picks the colour by
        // list.current; the new one is drawn at the start of the next pass.
        if (drawn && old != list.current) drawEntry(list, old);
    }

    if (selected >= 0 && !editor.escPressed) list.current = selected;
    if (drawn) closeTitledBox(box);
    freeChoiceEntries(list);
}

}  // namespace meridox

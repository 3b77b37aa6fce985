/*
 * Lists the names matching a mask in a framed box, to choose from or just to look through.
 * pickFile settles the mask, fills a PickTable charged to the heap budget, sizes a PickBox from
 * it, and then alternates between drawing the page and handling a key until the list ends. The key
 * handlers change only the position in the PickBox, and the next pass of the loop redraws from
 * that. Entries are numbered from 1 there, so the vector is indexed with one less, and 0 as the
 * current entry means nothing was chosen. The box must be opened before the loop and closed with
 * the same record after it.
 */
#include "files/pickList.h"

#include <algorithm>
#include <vector>

#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/lineStore.h"
#include "platform/dosFiles.h"
#include "platform/dosFind.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "platform/keyCodes.h"
#include "screen/inputLine.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/video.h"
#include "search/fileNames.h"
#include "search/strings.h"

namespace meridox {

PickListState pickList;

void resetPickListState() { pickList = PickListState{}; }

namespace {

constexpr int BoxLeft = 20;
constexpr int BoxTop = 6;
constexpr int MaxRows = 17;
constexpr int MinWidth = 16;
constexpr uint64_t TableReserve = 2000;
// Where the scroll hint and its arrows stand in the bottom frame line,
// counted from the right edge.
constexpr int HintEndFromRight = 14;
constexpr int UpArrowFromRight = 13;
constexpr int DownArrowFromRight = 12;
constexpr char ArrowUp = 0x18;
constexpr char ArrowDown = 0x19;
// The cost of one entry in the heap budget besides its name.
constexpr uint64_t EntryOverhead = sizeof(std::string);

// The names while the list is shown, counted against the heap budget.
struct PickTable {
    std::vector<std::string> names;
    uint64_t charged = 0;
    PickTable() = default;
    PickTable(const PickTable&) = delete;
    PickTable& operator=(const PickTable&) = delete;
    // Gives back the whole charge at once, whatever has happened to the names. Copying is deleted
    // because two tables with one charge would release it twice.
    ~PickTable() { heapRelease(charged); }

    // False when the budget holds no more (the list shows what it has).
    bool add(std::string name) {
        const uint64_t cost = name.size() + EntryOverhead;
        if (!enoughMemory(cost, TableReserve) || !heapCharge(cost)) return false;
        // Raised only after heapCharge has succeeded, so the destructor releases exactly what was
        // taken.
        charged += cost;
        names.push_back(std::move(name));
        return true;
    }
    int count() const { return int(names.size()); }
};

// The kind serves both as the search attribute and as the value the directory bit must have, since
// a DOS search for directories also returns ordinary files. When the table is full the loop breaks
// with result still DosOk, so the shortened list is shown without an error message.
void readEntries(const std::string& mask, PickKind kind, PickTable& table) {
    FindData found;
    int result = dosFindFirst(mask, uint8_t(kind), found);
    while (result == DosOk) {
        if ((found.attribute & AttrDirectory) == uint8_t(kind) && !table.add(found.name)) break;
        result = dosFindNext(found);
    }
    dosFindClose(found);
    if (result > DosDiskReadError) {
        showMessage(Msg::CriticalDosError);
        // A partly read directory is dropped after a critical error, and the list then appears as
        // empty. The charge stays until the table is destroyed.
        table.names.clear();
    }
    std::sort(table.names.begin(), table.names.end(), [](const std::string& a, const std::string& b) {
        // Names that differ only in case compare equal when folded. The plain comparison then
        // decides, which keeps their order fixed from one listing to the next.
        const int c = compareNamesFolded(a, b);
        return c != 0 ? c < 0 : a < b;
    });
}

// While a list is shown, first stays between 1 and lastFirst, and a chooser's current stays within
// the rows from first on. Each key handler has to restore this before it returns.
struct PickBox {
    int left = 0, top = BoxTop, right = 0, bottom = 0;
    int rows = 0;     // entry rows (v)
    int count = 0;    // entries (n)
    int first = 1;    // the entry on the top row (t)
    int current = 1;  // the highlighted entry of a chooser (i)
    bool choose = false;
    BoxRecord record;
};

// The top entry of the last full page: 40 entries in 17 rows give 24, so rows 24 to 40 fill the
// box. A list that fits gives 1.
int lastFirst(const PickBox& b) { return std::max(1, b.count - b.rows + 1); }

// Wide enough for the title, the names, the scroll hint and the empty
// list's texts; never wider than the screen, moved left when it must be.
void placeBox(PickBox& b, const std::string& title, const PickTable& table) {
    size_t inner = std::max<size_t>(title.size(), MinWidth - 2);
    for (const std::string& name : table.names) inner = std::max(inner, name.size() + 2);
    if (b.count > MaxRows) inner = std::max<size_t>(inner, messageText(Msg::ScrollArrows).size() + HintEndFromRight);
    if (b.count == 0)
        for (int m : {Msg::NoFiles, Msg::EscLabel, Msg::ToContinue}) inner = std::max(inner, messageText(m).size());
    const int width = std::min(int(inner) + 2, ScreenColumns);
    // The box starts at column 20 unless its right edge would leave the screen. On 80 columns a
    // width of 30 stays at 20, a width of 70 moves to 11, and the full 80 moves to 1.
    b.left = std::clamp(ScreenColumns + 1 - width, 1, BoxLeft);
    b.right = b.left + width - 1;
    // An empty list needs three rows for the three messages showEmptyList writes.
    b.rows = b.count == 0 ? 3 : std::min(b.count, MaxRows);
    b.bottom = b.top + b.rows + 1;
}

void drawRow(const PickBox& b, const PickTable& table, int row) {
    const int inner = b.right - b.left - 1;
    const int entry = b.first + row;
    const std::string name = entry <= b.count ? table.names[size_t(entry - 1)] : std::string();
    const uint8_t attr =
        b.choose && entry == b.current ? video.activeColours[ColourMenuChoice] : video.activeColours[ColourMenuText];
    fastWrite(padField(shortenWithMark(name, inner - 1), inner), b.top + 1 + row, b.left + 1, attr);
}

void drawScrollMarks(const PickBox& b) {
    if (b.count <= MaxRows) return;
    const uint8_t attr = video.activeColours[ColourMenuFrame];
    const std::string hint = messageText(Msg::ScrollArrows);
    // The hint ends directly in front of the up arrow. With the right edge at 49 and a hint of 10
    // characters it takes columns 26 to 35, and the arrows stand at 36 and 37.
    fastWrite(hint, b.bottom, b.right - HintEndFromRight - int(hint.size()) + 1, attr);
    const char none = char(DialogFrame.horizontal);
    // Where no entries lie above, the frame's own line character is written, which wipes an arrow
    // left by the previous page.
    fastWrite(std::string(1, b.first > 1 ? ArrowUp : none), b.bottom, b.right - UpArrowFromRight, attr);
    fastWrite(std::string(1, b.first < lastFirst(b) ? ArrowDown : none), b.bottom, b.right - DownArrowFromRight, attr);
}

void drawPage(const PickBox& b, const PickTable& table) {
    for (int row = 0; row < b.rows; ++row) drawRow(b, table, row);
    drawScrollMarks(b);
}

uint8_t foldedFirst(const std::string& name) {
    const uint8_t c = name.empty() ? 0 : uint8_t(name[0]);
    return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c;
}

// Forward to the first name from the key on, or back to the first name
// starting with it (or the last one before it).
void jumpTo(PickBox& b, const PickTable& table, uint8_t key) {
    const auto at = [&](int i) { return foldedFirst(table.names[size_t(i - 1)]); };
    if (at(b.current) < key) {
        while (b.current < b.count && at(b.current) < key) ++b.current;
    } else {
        while (b.current > 1 && at(b.current) > key) --b.current;
        while (b.current > 1 && at(b.current - 1) == key) --b.current;
    }
    // The page moves only when the new entry is out of view. The entry then goes to the top row,
    // or lower when it lies on the last page.
    if (b.current < b.first || b.current >= b.first + b.rows) b.first = std::min(b.current, lastFirst(b));
}

// One key of a chooser; true when the list ends (the choice in current,
// 0 for none).
bool chooserKey(PickBox& b, const PickTable& table, uint8_t key) {
    // The highlight wraps from one end to the other only when the whole list is visible; a
    // scrolling list stops at its ends.
    const bool allFit = b.count <= b.rows;
    switch (key) {
    case ChoiceDown:
        if (b.current < b.count) ++b.current;
        else if (allFit) b.current = 1;
        break;
    case ChoiceUp:
        if (b.current > 1) --b.current;
        else if (allFit) b.current = b.count;
        break;
    case ChoicePgDn:
        // With 40 entries and 17 rows, entry 1 moves to 18 with 2 on top, and entry 35 moves to 40
        // with 24 on top.
        b.current = std::min(b.current + b.rows, b.count);
        b.first = std::max(1, b.current - b.rows + 1);
        return false;
    case ChoicePgUp:
        b.current = b.current <= b.rows ? 1 : b.current - b.rows;
        b.first = b.current;
        return false;
    case ChoiceHome: b.current = b.first = 1; return false;
    case ChoiceEnd:
        b.current = b.count;
        b.first = lastFirst(b);
        return false;
    case KeyEnter: return true;
    case KeyEsc: b.current = 0; return true;
    default: jumpTo(b, table, key); return false;
    }
    // Reached by the single steps up and down alone, which scroll just far enough to keep the
    // highlight visible. The other keys have set first themselves.
    if (b.current < b.first) b.first = b.current;
    if (b.current >= b.first + b.rows) b.first = b.current - b.rows + 1;
    return false;
}

// One key of the display; true when it closes.
bool displayKey(PickBox& b, uint8_t key) {
    switch (key) {
    case ChoiceDown: b.first = std::min(b.first + 1, lastFirst(b)); break;
    case ChoiceUp: b.first = std::max(b.first - 1, 1); break;
    // The top entry stops at the last full page: with 40 entries and 17 rows it goes from 1 to 18
    // and then to 24.
    case ChoicePgDn: b.first = std::min(b.first + b.rows, lastFirst(b)); break;
    case ChoicePgUp: b.first = std::max(b.first - b.rows, 1); break;
    case ChoiceHome: b.first = 1; break;
    case ChoiceEnd: b.first = lastFirst(b); break;
    case KeyEnter:
    case KeyEsc: return true;
    default: break;
    }
    return false;
}

// A chooser also accepts the characters from '!' up for jumpTo, so the space is left out. The
// counter is an int because a byte could not pass 0xFF and end the loop.
KeySet pickKeys(bool choose) {
    KeySet keys{ChoiceEnd, ChoicePgDn, ChoiceUp, ChoicePgUp, ChoiceHome, ChoiceDown, KeyEnter, KeyEsc};
    if (choose)
        for (int c = '!'; c <= 0xFF; ++c)
            if (c != KeyCtrlBackspace) keys.bits.set(size_t(c));
    return keys;
}

void showEmptyList(const PickBox& b) {
    const int inner = b.right - b.left - 1;
    int row = b.top + 1;
    for (int m : {Msg::NoFiles, Msg::EscLabel, Msg::ToContinue})
        fastWrite(padField(messageText(m).substr(1), inner), row++, b.left + 1, video.activeColours[ColourMenuText]);
    while (readChoice(KeySet{KeyEsc}) != KeyEsc && !editor.escPressed) {}
}

// The list's name for an entry: the directory of the mask and the name.
std::string fullNameOf(const std::string& mask, const std::string& name) {
    const size_t slash = mask.rfind('/');
    return (slash == std::string::npos ? std::string() : mask.substr(0, slash + 1)) + name;
}

// True when the mask names a directory; a failed test is reported.
bool namesDirectory(const std::string& mask, bool& failed) {
    FileStatus status;
    const int result = dosFileStatus(mask, status);
    // A mask that matches nothing on disk is an ordinary answer, so the two not-found results do
    // not count as failures.
    failed = result != DosOk && result != DosFileNotFound && result != DosPathNotFound;
    if (failed) checkIoError(result);
    return result == DosOk && status.exists && status.directory;
}

}  // namespace

std::string pickFile(std::string_view mask, int statusMessage, PickKind kind, bool choose) {
    std::string work(mask);
    // Tested before anything is drawn, so a shortage of memory leaves no box behind.
    if (!enoughMemory(2 * EntryOverhead, TableReserve)) {
        showMessage(Msg::NoMemory);
        return {};
    }
    bool wild = work.empty() || hasWildcards(work);
    if (kind == PickKind::Files && !wild) {
        bool failed = false;
        if (namesDirectory(work, failed)) {
            work = withBackslash(work);
            wild = true;
        }
        if (failed) return {};
    }
    // A chooser given a plain name has nothing to ask and returns it without a box. A display goes
    // on and lists what matches that name.
    if (choose && !wild) return work;

    setMessageLine(messageText(statusMessage));
    if (work.empty() || work.back() == '/') work += "*.*";
    PickTable table;
    readEntries(work, kind, table);

    PickBox b;
    b.count = table.count();
    b.choose = choose;
    // Four columns are kept back for the two blanks and the two frame sides, so even the longest
    // title fits a box as wide as the screen.
    const std::string title = " " + shortenWithMark(work, ScreenColumns - 4) + " ";
    placeBox(b, title, table);
    openTitledBox(DialogFrame, title, b.left, b.top, b.right, b.bottom, b.record);
    std::string result;
    if (b.count == 0) {
        showEmptyList(b);
    } else {
        const KeySet keys = pickKeys(choose);
        bool done = false;
        while (!done) {
            drawPage(b, table);
            const uint8_t key = readChoice(keys);
            if (editor.escPressed) break;
            done = choose ? chooserKey(b, table, key) : displayKey(b, key);
        }
        // Esc arrives either as the key, which sets current to 0, or as the editor's flag, which
        // leaves current on an entry. Both must be ruled out before the name is taken.
        if (choose && b.current > 0 && !editor.escPressed)
            result = fullNameOf(work, table.names[size_t(b.current - 1)]);
    }
    closeTitledBox(b.record);
    clearMessageLine();
    return result;
}

void setFileMask() {
    clearMessageLine();
    std::string mask = pickList.lastMask;
    constexpr int PromptLeft = 5, PromptRow = 20, PromptWidth = 66;
    inputBox(messageText(Msg::FileMaskPrompt), PromptLeft, PromptRow, PromptWidth, mask, FileNameLength);
    if (editor.escPressed) return;
    // Kept as typed, before normalising, so the prompt offers the user's own wording next time.
    // Esc has already returned and leaves the old mask in place.
    pickList.lastMask = mask;
    pickFile(normaliseFileName(mask), Msg::EscToLeave, PickKind::Files, false);
}

}  // namespace meridox

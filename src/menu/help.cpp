#include "menu/help.h"

#include <algorithm>
#include <string>
#include <vector>

#include "command/editorState.h"
#include "command/messages.h"
#include "core/lineStore.h"
#include "menu/choiceList.h"
#include "platform/dosFiles.h"
#include "platform/heap.h"
#include "platform/homeFiles.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/video.h"

namespace meridox {

HelpState help;

namespace {

// The general topics: entry n of the list (1-based) shows the topic
// n - 1 places after the first, named by message n - 1 after the first.
constexpr Command FirstListedTopic = Command::HelpTopic175;
constexpr Command GeneralTopic = FirstListedTopic;
constexpr int TopicEntries = 14;
constexpr uint64_t HelpReserve = 2000;

// The help window: a box on columns 5..68 and rows 7..24; text from
// column 7 and row 8, the footer on row 23 ending in column 64.
constexpr int BoxLeft = 5, BoxTop = 7, BoxRight = 68, BoxBottom = 24;
constexpr int TextRowBase = 7, TextColumnBase = 6;
constexpr int FooterRow = 23, FooterEnd = 64;

uint8_t switchedAttribute(uint8_t code, const ColourTable& c) {
    switch (code) {
    case HelpHilite: return c[ColourMenuHilite];
    case HelpChoice: return c[ColourMenuChoice];
    default: return c[ColourMenuText];
    }
}

bool isColourSwitch(uint8_t b) { return b == HelpHilite || b == HelpChoice || b == HelpNormal; }

// The message line as it was before the help window; put back afterwards,
// so an input line or a list finds its own text again.
struct SavedMessageLine {
    std::string line = messageLineState.messageLine;
    int column = messageLineState.messageColumn;
    ~SavedMessageLine() {
        messageLineState.messageLine = line;
        messageLineState.messageColumn = column;
        putMessageLine();
    }
};

// The text buffer's share of the heap budget, given back on every way out.
struct HeapShare {
    uint64_t bytes = 0;
    ~HeapShare() { heapRelease(bytes); }
};

uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t readLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The topic's index entry; false after a failure was shown. Every command
// byte has its entry. The results of these calls decide, not
// commandFailed: an earlier failure of the same command (a list that shows
// help again) must not silence this one.
bool readIndexEntry(Command topic, uint8_t (&entry)[HelpIndexEntrySize]) {
    static_assert(HelpTopicCount > UINT8_MAX);
    int64_t position = 0;
    const int seek = dosSeek(help.file, int64_t(commandNumber(topic)) * HelpIndexEntrySize, SeekFrom::Start, position);
    if (seek != DosOk) {
        checkIoError(seek);
        return false;
    }
    uint32_t got = 0;
    if (!readBlockChecked(help.file, entry, HelpIndexEntrySize, got)) return false;
    if (got < HelpIndexEntrySize) {
        showMessage(Msg::HelpIndexReadError);
        return false;
    }
    return true;
}

}  // namespace

void resetHelp() {
    if (help.file != NoFile) dosClose(help.file);
    help = HelpState{};
}

bool openHelpFile() {
    resetHelp();
    editor.helpAvailable = false;
    prompts.helpViewer = showHelp;
    const std::string path = findHomeFile("MERIDOX.HLP", true);
    FileStatus status;
    // Only a plain file: a pipe of that name would hang the first F1.
    if (dosFileStatus(path, status) != DosOk || !status.exists || !status.regular) return false;
    FileHandle file = NoFile;
    if (dosOpen(path, OpenMode::Read, file) != DosOk) {
        help.unreadable = true;
        return false;
    }
    help.file = file;
    editor.helpAvailable = true;
    return true;
}

HelpPageTable buildHelpPages(std::span<const uint8_t> text, const ColourTable& colours) {
    HelpPageTable table;
    uint8_t attribute = colours[ColourMenuText];
    table.pages[0] = {0, attribute};
    table.count = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t b = text[i];
        if (b == HelpEnd) break;
        if (isColourSwitch(b)) {
            attribute = switchedAttribute(b, colours);
        } else if (b == HelpNewPage) {
            // A page break at the very end opens no empty page; past the
            // 20th page the text is not shown.
            if (i + 1 >= text.size() || text[i + 1] == HelpEnd) break;
            if (table.count == HelpMaxPages) break;
            table.pages[size_t(table.count++)] = {uint32_t(i + 1), attribute};
        }
    }
    return table;
}

void drawHelpPage(std::span<const uint8_t> text, const HelpPageTable& table, int page) {
    const ColourTable& c = video.activeColours;
    const std::string blanks(size_t(BoxRight - BoxLeft - 1), ' ');
    for (int row = BoxTop + 1; row < BoxBottom; ++row) fastWrite(blanks, row, BoxLeft + 1, c[ColourMenuText]);
    if (table.count < 1) return;
    page = std::max(1, std::min(page, table.count));

    const HelpPage& start = table.pages[size_t(page - 1)];
    uint8_t attribute = start.attribute;
    int r = 1, col = 0;
    for (size_t i = start.start; i < text.size(); ++i) {
        const uint8_t b = text[i];
        if (b == HelpEnd || b == HelpNewPage) break;
        if (isColourSwitch(b)) {
            attribute = switchedAttribute(b, c);
        } else if (b == HelpNewLine) {
            ++r;
            col = 0;
        } else {
            ++col;
            // What does not fit the window is not shown.
            if (r <= HelpPageRows && col <= HelpPageColumns)
                fastWrite(std::string_view(reinterpret_cast<const char*>(&text[i]), 1), TextRowBase + r,
                          TextColumnBase + col, attribute);
        }
    }

    std::string footer;
    if (page >= 2) footer = messageText(Msg::BackWithPgUp);
    if (page < table.count) {
        if (!footer.empty()) footer += ",";
        footer += messageText(Msg::NextWithPgDn);
    }
    if (!footer.empty()) fastWrite(footer, FooterRow, FooterEnd + 1 - int(footer.size()), c[ColourMenuHilite]);
}

void showHelp(Command topic) {
    if (!editor.helpAvailable || help.file == NoFile) {
        showMessage(help.unreadable ? Msg::HelpFileUnreadable : Msg::HelpFileNotFound);
        return;
    }
    editor.longOperation = false;

    uint8_t entry[HelpIndexEntrySize] = {};
    if (!readIndexEntry(topic, entry)) return;
    const uint32_t offset = readLe32(entry);
    const uint16_t length = readLe16(entry + 4);
    if (offset == 0 || length == 0) {
        promptBox(messageText(Msg::NoHelpForItem), 13, {KeyEsc}, BoxNormal);
        return;
    }
    HeapShare share;
    if (!enoughMemory(length, HelpReserve) || !heapCharge(length)) {
        showMessage(Msg::HelpTextTooLarge);
        return;
    }
    share.bytes = length;
    std::vector<uint8_t> text(length);

    SavedMessageLine savedLine;
    clearHint();
    setMessageLine(messageText(Msg::EscLeavesHelp));
    BoxRecord box;
    openTitledBox(DialogFrame, messageText(Msg::HelpTitle), BoxLeft, BoxTop, BoxRight, BoxBottom, box);
    hideCursor();

    int64_t position = 0;
    const int seek = dosSeek(help.file, offset, SeekFrom::Start, position);
    if (seek != DosOk) checkIoError(seek);
    uint32_t got = 0;
    if (seek != DosOk || !readBlockChecked(help.file, text.data(), length, got)) {
        closeTitledBox(box);
        return;
    }
    if (got < length) {
        showMessage(Msg::HelpTextReadError);
        closeTitledBox(box);
        return;
    }

    const HelpPageTable table = buildHelpPages(text, video.activeColours);
    int page = 1;
    drawHelpPage(text, table, page);
    const KeySet keys{ChoiceEnd, ChoicePgDn, ChoiceUp, ChoicePgUp, ChoiceHome, ChoiceDown, KeyEsc};
    for (;;) {
        const uint8_t key = readChoice(keys);
        if (editor.escPressed || key == KeyEsc) break;
        int next = page;
        if (key == ChoicePgDn || key == ChoiceDown) next = std::min(page + 1, table.count);
        else if (key == ChoicePgUp || key == ChoiceUp) next = std::max(page - 1, 1);
        else if (key == ChoiceHome) next = 1;
        else if (key == ChoiceEnd) next = table.count;
        if (next != page) {
            page = next;
            drawHelpPage(text, table, page);
        }
    }
    closeTitledBox(box);
}

void helpTopicList() {
    if (!editor.helpAvailable) {
        showMessage(help.unreadable ? Msg::HelpFileUnreadable : Msg::HelpFileNotFound);
        return;
    }
    int entry = 1;
    for (;;) {
        std::vector<std::string> texts;
        for (int i = 0; i < TopicEntries; ++i) texts.push_back(messageText(Msg::FirstHelpTopic + i));
        ChoiceList list;
        list.left = 24;
        list.top = 7;
        list.current = entry;
        list.titleMessage = Msg::HelpTopicsTitle;
        list.hintMessage = Msg::ArrowsScrollEscAborts;
        list.extraKeys = StandardChoiceKeys;
        list.hotLetters = false;
        if (!setChoiceEntries(list, std::move(texts), 1, HelpReserve)) return;
        chooseFromList(list);
        if (editor.escPressed) return;
        entry = list.current;
        showHelp(commandAfter(FirstListedTopic, entry - 1));
    }
}

void helpIndex() { showHelp(GeneralTopic); }

void showHelpOfLastCommand() { showHelp(editor.lastCommand); }

}  // namespace meridox

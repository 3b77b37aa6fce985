/*
 * Builds a box of facts about the current text and the machine, and keeps it open until Esc. The
 * counts walk the whole line list and can take long, so they poll the keyboard and give up when a
 * key is waiting; the rows not yet reached then stay blank, while the machine facts are written in
 * either case. Every row goes through one routine that cuts it to the room inside the frame, so
 * the box width has to be settled first. The word count and the date text can also be used on
 * their own.
 */
#include "edit/programInfo.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "command/programVersion.h"
#include "config/settings.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "edit/paginationLink.h"
#include "files/textEncoding.h"
#include "files/textWriter.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dosClock.h"
#include "platform/dosFiles.h"
#include "platform/heap.h"
#include "platform/keyCodes.h"
#include "platform/systemVersion.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/shortenedName.h"
#include "screen/video.h"

namespace meridox {

namespace {

constexpr int BoxLeft = 24;
constexpr int BoxTop = 8;
constexpr int BoxBottom = 23;
// Measured from the left to the right frame column; a narrow screen can still push the width below
// it.
constexpr int MinimumWidth = 32;
constexpr int TextColumn = BoxLeft + 2;
// Lines are polled for a key this often while they are counted.
constexpr int LinesPerPoll = 256;

// Rows count from the top frame line. Row 8 is left out as a gap between text and machine facts,
// and DirectoryRow is 14, the last row above the bottom frame at 15.
enum InfoRow : int {
    CurrentFileRow = 1,
    FileNameRow,
    ModifiedRow,
    LinesRow,
    BytesRow,
    WordsRow,
    PagesRow,
    TimeRow = 9,
    FreeMemoryRow,
    SystemRow,
    FreeDiskRow,
    DirectoryLabelRow,
    DirectoryRow,
};

// Plain ranges, so no locale plays a part. "don't" and "well-known" are one word each, and a
// hyphen standing alone counts as a word too.
bool isWordLetter(uint8_t ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '\'' || ch == '-';
}

struct TextSize {
    int64_t lines = 0;  // lines of the text
    int64_t bytes = 0;  // the text in its encoding with its kind of line end between lines
};

// Walks the text of the window, polling for a key; nothing when one came.
std::optional<TextSize> measureText(const Window* w) {
    TextSize size;
    const bool utf8 = w->encoding == TextEncoding::Utf8;
    const Utf8Forms forms = utf8FormsOf(cellsOf(w));
    const int lineEnd = w->lineEnds == LineEnds::Dos ? 2 : 1;
    for (const Line* l = firstLineOf(w); l; l = l->next) {
        if (++size.lines % LinesPerPoll == 0 && keyWaiting()) return std::nullopt;
        const int length = lineLength(l);
        // Cells are numbered from 1, hence text + 1.
        size.bytes += utf8 ? utf8LengthOfCells(l->text + 1, length, forms) : length;
        // The last line gets a line end only if the window's setting asks for it; the second
        // argument tells that the whole text is one empty line. With DOS line ends, "ab" and "c"
        // without a final line end make 2 + 2 + 1 = 5 bytes.
        if (l->next || finalLineEndWritten(w->finalLineEnd, size.lines == 1 && length == 0)) size.bytes += lineEnd;
    }
    return size;
}

std::optional<int64_t> countWords(const Window* w) {
    int64_t words = 0;
    int64_t lines = 0;
    const CellTable* own = ownCellTable(w);
    const CellClasses classes = classesOf(own);
    for (const Line* l = firstLineOf(w); l; l = l->next) {
        if (++lines % LinesPerPoll == 0 && keyWaiting()) return std::nullopt;
        words += own ? wordsInLine(l, classes) : wordsInLine(l);
    }
    return words;
}

// " n" and the singular or plural label.
std::string counted(int64_t n, int singular, int plural) {
    // Zero takes the plural label as well.
    return " " + std::to_string(n) + messageText(n == 1 ? singular : plural);
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

struct InfoBox {
    BoxRecord box;
    int room = 0;  // characters a line may hold inside the frame
};

void putLine(const InfoBox& info, int row, std::string_view text) {
    // On a very narrow screen room can be negative; without the max it would turn into a huge
    // size_t and nothing would be cut.
    text = text.substr(0, size_t(std::max(info.room, 0)));
    fastWrite(text, BoxTop + row, TextColumn, video.activeColours[ColourMenuText]);
}

// The lines about the text; each stays empty when a key came before it
// was counted.
void putTextCounts(const InfoBox& info, Window* w) {
    // Needs no counting, so it is written before the first look at the keyboard.
    putLine(info, ModifiedRow, messageText(w->modified ? Msg::ModifiedLabel : Msg::NotModifiedLabel));
    if (keyWaiting()) return;
    const std::optional<TextSize> size = measureText(w);
    if (!size) return;
    putLine(info, LinesRow, counted(size->lines, Msg::LinesLabel, Msg::LinesWord));
    putLine(info, BytesRow, counted(size->bytes, Msg::BytesLabel, Msg::BytesUnit));
    if (keyWaiting()) return;
    const std::optional<int64_t> words = countWords(w);
    if (!words) return;
    putLine(info, WordsRow, counted(*words, Msg::WordLabel, Msg::WordsLabel));
    if (!w->showPageBreaks || keyWaiting()) return;
    // The total is shown only after pagination has reached the end of the text; an interrupted run
    // answers false and leaves the row blank.
    if (completePagination(w, true)) putLine(info, PagesRow, counted(w->totalPages, Msg::PagesLabel, Msg::PagesWord));
}

void putMachineFacts(const InfoBox& info, std::string_view systemLine, std::string_view directory) {
    putLine(info, TimeRow, timeAndDateText(dosGetTime(), dosGetDate()));
    putLine(info, FreeMemoryRow, " " + std::to_string(heapFreeBytes()) + messageText(Msg::BytesOfMemoryFree));
    putLine(info, SystemRow, systemLine);
    const int64_t freeDisk = dosFreeDiskSpace("");
    // A negative answer means no figure, and the row stays blank.
    if (freeDisk >= 0) putLine(info, FreeDiskRow, " " + std::to_string(freeDisk) + messageText(Msg::BytesFreeOnDisk));
    putLine(info, DirectoryLabelRow, messageText(Msg::CurrentDirectoryLabel));
    // The leading blank takes one of the characters in the room.
    putLine(info, DirectoryRow, " " + shortenedFromLeft(directory, info.room - 1));
}

// Returns at once if the Esc flag is already set. The flag is tested again after each read because
// it may have been set in the meantime.
void waitForEsc() {
    while (!editor.escPressed) {
        const uint8_t key = readKey();
        if (editor.escPressed || key == KeyEsc) return;
        // The scan code of an extended key is no answer.
        if (key == KeyExtended) readKey();
    }
}

}  // namespace

namespace {

// Counts the steps from a non-letter to a letter, so a run of any length counts once: "ab, cd"
// gives 2. A word never continues from one line into the next.
template <typename IsLetter>
int64_t countWordsOf(const Line* line, IsLetter isLetter) {
    int64_t words = 0;
    bool inWord = false;
    for (int c = 1; c <= line->capacity; ++c) {
        const bool letter = isLetter(line->text[c]);
        if (letter && !inWord) ++words;
        inWord = letter;
    }
    return words;
}

}  // namespace

int64_t wordsInLine(const Line* line) { return countWordsOf(line, isWordLetter); }

// The table is asked only about cells from FirstHighCell up; below that both overloads follow the
// same rule.
int64_t wordsInLine(const Line* line, const CellClasses& classes) {
    return countWordsOf(line,
                        [&](uint8_t ch) { return isWordLetter(ch) || (ch >= FirstHighCell && classes.word[ch]); });
}

std::string timeAndDateText(const DosTime& time, const DosDate& date) {
    // Cut into slices of three, so each name must take exactly three bytes, "ä" included; as two
    // UTF-8 bytes it would shift all later months.
    static const std::string_view months = "JanFebMärAprMaiJunJulAugSepOktNovDez"_cp;
    // Hours 0 and 12 both show as 12, and 15 shows as 3.
    const int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
    // Keeps the slice inside the string whatever the date holds; month 3 starts at offset 6.
    const int month = std::clamp(date.month, 1, 12);
    return " " + std::to_string(hour) + ":" + twoDigits(time.minute) + ":" + twoDigits(time.second) + " " +
           (time.hour < 12 ? "AM" : "PM") + "  " + std::string(months.substr(size_t(3 * (month - 1)), 3)) + " " +
           std::to_string(date.day) + ", " + std::to_string(date.year);
}

void programInfo() {
    setMessageLine(messageText(Msg::UpdatingFileStatistics));
    Window* w = windows.currentWindow;
    std::string directory;
    dosGetCurrentDirectory(directory);
    const std::string systemLine = messageText(Msg::DosVersionLabel) + " " + hostSystemVersion();

    // Wide enough for the name and the directory, never past the screen's
    // edge; what is longer is shortened.
    const int longest = int(std::max(directory.size(), w->fileName.size()));
    // A directory of 40 characters gives 44, which leaves a room of 41: the leading blank and the
    // whole name.
    int width = std::max({MinimumWidth, longest + 4, int(systemLine.size()) + 3});
    width = std::min(width, video.screenColumns - BoxLeft);

    InfoBox info;
    // Text starts two columns right of the left frame and ends two columns before the right one.
    info.room = width - 3;
    // The title names the program's version too: the one place it is shown
    // inside the editor.
    const std::string title = messageText(Msg::ProgramInfoTitle) + " MERIDOX " + std::string(programVersion()) + " ";
    openTitledBox(DialogFrame, title, BoxLeft, BoxTop, BoxLeft + width, BoxBottom, info.box);
    putLine(info, CurrentFileRow, messageText(Msg::CurrentFileLabel));
    putLine(info, FileNameRow, " " + shortenedFromLeft(w->fileName, info.room - 1));
    // Without an open window the counts are left out, but the file name above is read anyway, so
    // currentWindow must point to a window even then.
    if (windows.windowCount > 0) putTextCounts(info, w);
    putMachineFacts(info, systemLine, directory);

    setMessageLine(messageText(Msg::EscToContinue));
    waitForEsc();
    closeTitledBox(info.box);
}

void showFreeMemory() {
    const std::string text = " " + std::to_string(heapFreeBytes()) + messageText(Msg::BytesOfMemoryFree) + "-" +
                             messageText(Msg::EscToContinue);
    promptBox(text, messageBoxRow(), {KeyEsc}, BoxAlert);
}

}  // namespace meridox

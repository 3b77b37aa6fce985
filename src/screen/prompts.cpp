/*
 * Asks the user something in a box over the text and turns the answer into a key or a number.
 * openBox saves the cells it covers and closeBox puts them back, so each opened box must be closed
 * with the same position and size. promptBox waits for a single key and serves askYesNo and
 * showMessage, while the number prompts take a line from inputBox and parse it. Giving up is
 * reported through editor.escPressed and errors through editor.commandFailed, which showMessage
 * sets; the block readers and writers at the end report file errors in the same way.
 */
#include "screen/prompts.h"

#include <algorithm>
#include <climits>

#include "command/editorState.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/window.h"
#include "platform/dosFiles.h"
#include "platform/host.h"
#include "screen/cursor.h"
#include "screen/inputLine.h"
#include "screen/messageLine.h"
#include "screen/scopedValue.h"
#include "screen/video.h"
#include "search/strings.h"

namespace meridox {

PromptState prompts;

namespace {

// The longest text a one-line box shows with its frame on the screen.
constexpr int MaxBoxText = ScreenColumns - 4;

// The part of a rectangle's row that lies on the screen, as columns.
struct ColumnSpan {
    int first, last;
};
// For a rectangle wholly beside the screen first comes out greater than last, and the callers then
// skip its rows.
ColumnSpan visibleColumns(int left, int right) { return {std::max(left, 1), std::min(right, ScreenColumns)}; }

void showInputCursor(int column, int row) {
    moveHardwareCursor(column, row);
    setCursorShape(keyboard.inputInsertMode ? video.cursorShapeInsert : video.cursorShapeOverwrite);
}

}  // namespace

void resetPromptState() { prompts = PromptState{}; }

SavedCells openBox(const FrameChars& frame, int left, int top, int right, int bottom, int attrSet) {
    const int width = std::max(right - left + 1, 0);
    const int height = std::max(bottom - top + 1, 0);
    SavedCells saved;
    // The arrays cover the whole rectangle, row by row, even where it hangs over the screen's
    // edge. Cells off the screen keep this fill value, so closeBox can work out the same offsets.
    saved.cells.assign(size_t(width) * size_t(height), uint16_t(0x0720));
    saved.glyphs.assign(saved.cells.size(), 0);
    const ColumnSpan span = visibleColumns(left, right);
    if (span.first <= span.last) {
        for (int row = std::max(top, 1); row <= std::min(bottom, video.screenRows); ++row) {
            // For a box 10 wide at left -1, the second row starts at 10 and its first visible
            // column, 1, lies 2 further on, at index 12.
            const size_t at = size_t(row - top) * size_t(width) + size_t(span.first - left);
            readCells(row, span.first, &saved.cells[at], span.last - span.first + 1, &saved.glyphs[at]);
        }
    }
    // Too small for two corners each way: no frame is drawn, but the saved cells are still valid
    // for closeBox.
    if (width < 2 || height < 2) return saved;

    const uint8_t frameAttr = video.boxFrameAttrs[size_t(attrSet & 1)];
    const uint8_t textAttr = video.boxTextAttrs[size_t(attrSet & 1)];
    std::string line(size_t(width), char(frame.horizontal));
    line.front() = char(frame.topLeft);
    line.back() = char(frame.topRight);
    fastWrite(line, top, left, frameAttr);
    line.front() = char(frame.bottomLeft);
    line.back() = char(frame.bottomRight);
    fastWrite(line, bottom, left, frameAttr);
    const std::string vertical(1, char(frame.vertical));
    const std::string blanks(size_t(width - 2), ' ');
    for (int row = top + 1; row < bottom; ++row) {
        fastWrite(vertical, row, left, frameAttr);
        fastWrite(blanks, row, left + 1, textAttr);
        fastWrite(vertical, row, right, frameAttr);
    }
    return saved;
}

void closeBox(SavedCells& saved, int left, int top, int width, int height) {
    // An empty SavedCells, as closeBox leaves it behind, does not match the size of a real box, so
    // closing a box twice writes nothing the second time.
    if (saved.cells.size() == size_t(std::max(width, 0)) * size_t(std::max(height, 0)) &&
        saved.glyphs.size() == saved.cells.size()) {
        const ColumnSpan span = visibleColumns(left, left + width - 1);
        if (span.first <= span.last) {
            for (int row = std::max(top, 1); row <= std::min(top + height - 1, video.screenRows); ++row) {
                const size_t at = size_t(row - top) * size_t(width) + size_t(span.first - left);
                writeCells(&saved.cells[at], row, span.first, span.last - span.first + 1, &saved.glyphs[at]);
            }
        }
    }
    saved = SavedCells{};
}

// Besides drawing, makes the inside of the frame the text window and hides the cursor.
// closeTitledBox undoes this from what is stored in box, so the record must live until then.
void openTitledBox(const FrameChars& frame, std::string_view title, int left, int top, int right, int bottom,
                   BoxRecord& box) {
    box.left = left;
    box.top = top;
    box.width = right - left + 1;
    box.height = bottom - top + 1;
    box.savedCells = openBox(frame, left, top, right, bottom, BoxNormal);
    setTextWindow(left + 1, top + 1, right - 1, bottom - 1);
    gotoWindowCell(1, 1);
    if (!title.empty()) {
        // The title is cut to fit between the corners, and a box narrower than 2 gets none of it.
        title = title.substr(0, size_t(std::max(box.width - 2, 0)));
        fastWrite(title, top, left + (box.width - int(title.size())) / 2, video.activeColours[ColourMenuFrame]);
    }
    setCursorShape(HiddenCursorShape);
}

void closeTitledBox(BoxRecord& box) {
    closeBox(box.savedCells, box.left, box.top, box.width, box.height);
    setTextWindowFull();
    // With a menu open the cursor of the text window is not brought back.
    if (!editor.menuOpen) placeCursor();
}

// Returns the folded key that was allowed, or 0 when an abort ended the wait; the box is closed
// and the screen restored either way. Other keys are ignored.
uint8_t promptBox(std::string_view text, int row, const KeySet& allowed, int attrSet) {
    setMessageLine("");
    setTextWindowFull();
    text = text.substr(0, size_t(MaxBoxText));
    const int length = int(text.size());
    // Centres the text, with the frame one column outside it: 20 characters on 80 columns give
    // left 29, the text in columns 30 to 49 and the right side in 50.
    const int left = (ScreenColumns - length) / 2 - 1;
    row = std::clamp(row, 1, std::max(video.screenRows - 2, 1));
    SavedCells saved = openBox(DialogFrame, left, row, left + length + 1, row + 2, attrSet);
    fastWrite(text, row + 1, left + 1, video.boxTextAttrs[size_t(attrSet & 1)]);

    uint8_t key = 0;
    {
        ScopedValue noBlockCursor(settings.blockCursor, false);
        // The cursor stands on the text's last character; the minimum of 1 keeps it inside the
        // frame when the text is empty.
        showInputCursor(left + std::max(length, 1), row + 1);
        for (;;) {
            const uint8_t k = readKey();
            if (editor.escPressed) break;
            if (k == KeyExtended) {
                // An extended key: its scan code is no answer, whatever letter it looks like.
                readKey();
                if (editor.escPressed) break;
                continue;
            }
            const uint8_t folded = controlCodeOf(k);
            if (allowed.contains(folded)) {
                key = folded;
                break;
            }
        }
        closeBox(saved, left, row, length + 2, 3);
    }
    hideCursor();
    if (!editor.menuOpen) {
        placeCursor();
        restoreIdleLine();
    } else {
        setCursorShape(HiddenCursorShape);
    }
    return key;
}

bool askYesNo(std::string_view text) {
    const int row = boxRow(3);
    editor.longOperation = true;
    const uint8_t key = promptBox(text, row, {ChoiceYes, ChoiceNo, KeyEsc}, BoxNormal);
    // No and Esc both return false; callers tell them apart by escPressed, which is set here
    // because promptBox returns an allowed Esc as a plain key.
    if (key == KeyEsc) editor.escPressed = true;
    return key == ChoiceYes;
}

void showMessage(int number) {
    // Drops typed-ahead and macro keys, so that none of them answers the box before the user has
    // seen it. The second flush keeps keys typed during the message from reaching the text.
    flushKeys();
    editor.commandFailed = true;
    const std::string text = messageText(number) + "-" + messageText(Msg::EscToContinue);
    promptBox(text, messageBoxRow(), {KeyEsc}, BoxAlert);
    flushKeys();
    editor.cursorDirty = true;
    clearMessageLine();
}

int messageBoxRow() {
    const Window* w = windows.currentWindow;
    const int row = w != nullptr ? w->firstTextRow + w->cursorRow - 1 : 20;
    // Starts the box on the cursor's row, but high enough for its three rows to stay inside the
    // window area.
    return std::min(row, video.windowAreaRows - 3);
}

bool checkIoError(int dosResult) {
    if (dosResult > 0 && dosResult <= Msg::LastDosErrorCode) showMessage(dosResult);
    else if (dosResult != 0) showMessage(Msg::CriticalDosError);
    // Returns the shared flag and not the outcome of this call alone: a failure noted earlier
    // gives true even for a result of 0.
    return editor.commandFailed;
}

int boxRow(int height) {
    const Window* w = windows.currentWindow;
    if (w == nullptr || windows.windowCount == 0) return 20;
    // Centres the box between the window's top and bottom: rows 2 and 24 with height 3 give 11.
    // The upper limit is applied last, so it wins when both cannot be met.
    int row = (w->topRow + w->bottomRow - height) / 2;
    row = std::max(row, video.firstWindowRow);
    row = std::min(row, video.windowAreaRows - height);
    return row;
}

// Accepts leading blanks, one sign and digits up to the very end, so "12 " with a trailing blank
// is refused. A refusal shows a message and sets value to 0.
bool parseInt(std::string_view text, int& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long number = 0;
    bool digits = false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        digits = true;
        number = number * 10 + (text[i] - '0');
        // Stops before a long row of digits could overflow even the wider type. The limit applies
        // before the sign, so the lowest number accepted is -INT_MAX.
        if (number > INT_MAX) break;
    }
    if (!digits || i != text.size() || number > INT_MAX) {
        value = 0;
        showMessage(Msg::InvalidInteger);
        return false;
    }
    value = int(negative ? -number : number);
    return true;
}

// The silent counterpart of parseInt: no message, and value stays untouched on failure. It reads
// the first word only, so " 12 abc" gives 12.
bool parseIntInRange(std::string_view text, int low, int high, int& value) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    text = text.substr(start);
    text = text.substr(0, text.find(' '));
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    long long number = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        number = number * 10 + (text[i] - '0');
        if (number > INT_MAX) return false;
    }
    if (negative) number = -number;
    if (number < low || number > high) return false;
    value = int(number);
    return true;
}

// Offers the present value as the proposal and changes it only on success. False covers Esc, an
// empty answer and a number refused with a message; emptyAnswer marks the second case.
bool askNumber(int& value, int promptMessage, int low, int high, bool& emptyAnswer) {
    emptyAnswer = false;
    std::string answer = std::to_string(value);
    inputBox(messageText(promptMessage), 32, boxRow(3), 10, answer);
    if (editor.escPressed) return false;
    if (answer.empty()) {
        emptyAnswer = true;
        return false;
    }
    int number = 0;
    if (!parseInt(answer, number)) return false;
    if (number < low || number > high) {
        showMessage(Msg::IntegerOutOfRange);
        return false;
    }
    value = number;
    return true;
}

// A sign makes the answer relative: with current 100, "+5" gives 105, "-5" gives 95 and "5" gives
// 5. Esc, an empty answer and invalid text all return 0, so 0 is not proof of a typed zero.
int askRelativeNumber(std::string_view prompt, int current) {
    std::string answer = std::to_string(current);
    inputBox(prompt, 10, boxRow(3), 30, answer);
    if (editor.escPressed || answer.empty()) return 0;
    // The signs are taken out before parsing, so parseInt sees plain digits and number is not
    // negative for one sign; if both occur, plus decides.
    const size_t plusAt = answer.find('+');
    const bool plus = plusAt != std::string::npos;
    if (plus) answer.erase(plusAt, 1);
    const size_t minusAt = answer.find('-');
    const bool minus = minusAt != std::string::npos;
    if (minus) answer.erase(minusAt, 1);
    int number = 0;
    parseInt(answer, number);
    // Computed in the wider type and then clamped, because current plus the number may leave the
    // range of int.
    long long result = number;
    if (number > 0 && plus) result = static_cast<long long>(current) + number;
    else if (number > 0 && minus) result = static_cast<long long>(current) - number;
    return int(std::clamp<long long>(result, INT_MIN, INT_MAX));
}

bool writeBlockChecked(FileHandle file, const void* data, uint32_t count) {
    uint32_t written = 0;
    const int result = dosWrite(file, data, count, written);
    if (result != DosOk) {
        checkIoError(result);
        return false;
    }
    // DOS reports a full disk as a successful write of fewer bytes, so the count has to be
    // compared as well.
    if (written < count) {
        showMessage(Msg::ShortWrite);
        return false;
    }
    return true;
}

bool readBlockChecked(FileHandle file, void* data, uint32_t count, uint32_t& got) {
    got = 0;
    const int result = dosRead(file, data, count, got);
    checkIoError(result);
    // Judged by this call's own result, since checkIoError may still report an earlier failure.
    // Reading less than asked is no error here; the caller sees it in got.
    return result == DosOk;
}

}  // namespace meridox

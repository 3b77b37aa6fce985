/*
 * Edits a single line of text in place and can draw a framed box around it. inputBox opens the box
 * and hands its inner row to editLine, which loops: draw, wait for a key or a paste, change the
 * working copy in LineEdit. The caller's text is written only when the loop ends: Enter copies the
 * answer into it, Esc or an abort empties it. Because an empty answer is also possible with Enter,
 * callers tell the two apart by editor.escPressed. Insert or overwrite mode lives in the shared
 * keyboard state and so carries over from one input line to the next.
 */
#include "screen/inputLine.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "command/editorState.h"
#include "config/settings.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/keyCodes.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/pastedText.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"
#include "screen/video.h"

namespace meridox {

namespace {

// Negative, so it can equal no key byte, and typesCharacter turns it down as well.
constexpr int KeyIgnored = -1;
// Lies above all key bytes: a typed U+00E9 becomes 1E9h and cannot be mistaken for the code page
// 437 byte E9h.
constexpr int TypedText = 0x100;  // + the code point of a character typed as text

// The input line's keys are control keys; the extended keys act as these.
constexpr uint8_t EditWordLeft = ctrlKey('A');
constexpr uint8_t EditLineBegin = ctrlKey('B');
constexpr uint8_t EditCharRight = ctrlKey('D');
constexpr uint8_t EditLineEnd = ctrlKey('E');
constexpr uint8_t EditWordRight = ctrlKey('F');
constexpr uint8_t EditDeleteChar = ctrlKey('G');
constexpr uint8_t EditHelp = ctrlKey('J');
constexpr uint8_t EditLiteral = ctrlKey('P');  // the next key is taken as a character
constexpr uint8_t EditRestoreProposal = ctrlKey('R');
constexpr uint8_t EditCharLeft = ctrlKey('S');
constexpr uint8_t EditInsertToggle = ctrlKey('V');
constexpr uint8_t EditClear = ctrlKey('X');
constexpr uint8_t EditDeleteToEnd = ctrlKey('Y');

// Gives the control code that does the same job, so editLine's switch needs one case for both
// keys; a scan code that is not in the table becomes KeyIgnored.
int translateEditKey(uint8_t scanCode) {
    struct Translation {
        uint8_t scanCode, key;
    };
    static constexpr Translation translations[] = {
        {ScanCtrlLeft, EditWordLeft},   {ScanRight, EditCharRight},  {ScanCtrlRight, EditWordRight},
        {ScanDel, EditDeleteChar},      {ScanHome, EditLineBegin},   {ScanEnd, EditLineEnd},
        {ScanLeft, EditCharLeft},       {ScanIns, EditInsertToggle}, {ScanCtrlHome, EditClear},
        {ScanCtrlEnd, EditDeleteToEnd}, {ScanF1, EditHelp},
    };
    for (const Translation& t : translations)
        if (t.scanCode == scanCode) return t.key;
    return KeyIgnored;
}

// The next key of the editor: an extended key as its control code, or
// KeyIgnored; Esc when escPressed became set while waiting.
int readEditKey() {
    const uint8_t key = readKey();
    // Must come before the test for KeyExtended: readKey returns 0 after an abort, which would
    // otherwise pass for the first byte of an extended key.
    if (editor.escPressed) return KeyEsc;
    if (key != KeyExtended) return key;
    const uint8_t scan = readKey();
    if (editor.escPressed) return KeyEsc;
    // Asked right after the scan code was taken, because the next character key overwrites
    // keyboard.typedCharacter.
    if (const char32_t c = characterOfTextKey(scan); c != 0) return TypedText + int(c);
    return translateEditKey(scan);
}

bool typesCharacter(int key) { return key >= TypedText || (key > ctrlKey('Z') && key != KeyCtrlBackspace); }

// The working copy of the line. The character under the cursor is text[p - 1], and p stays within
// 1 .. length() + 1; code that shortens text must keep it there, since the erase and insert
// positions are computed from it.
struct LineEdit {
    int left, row, fieldWidth, maxLength;
    std::string text;
    CellTable* cells = nullptr;  // the cells' table; none: code page 437
    int p = 1;                   // cursor, 1-based; at most one past the end
    int shift = 0;               // characters hidden left of the field

    int length() const { return int(text.size()); }

    // Scrolls just far enough to bring the cursor's cell, p - shift, back into 1 .. fieldWidth.
    // With a field of 8 and p = 12, shift becomes 4 and the cursor stands in cell 8; going back to
    // p = 4 gives cell 0, so shift becomes 3 and the cursor stands in cell 1.
    void keepCursorVisible() {
        if (p - shift < 1) shift = p - 1;
        if (p - shift > fieldWidth) shift = p - fieldWidth;
    }

    void draw() const {
        const uint8_t textAttr = video.activeColours[ColourMenuText];
        const uint8_t controlAttr = video.activeColours[ColourMenuChoice];
        for (int i = 0; i < fieldWidth; ++i) {
            const int at = shift + i;
            // Positions past the end of the text are written as blanks, which wipes what a
            // deletion or a scroll left on the screen.
            char shown = ' ';
            uint8_t attr = textAttr;
            if (at < length()) {
                const auto ch = uint8_t(text[size_t(at)]);
                // A control character shows as its letter.
                shown = char(ch < KeySpace ? ch + '@' : ch);
                if (ch < KeySpace) attr = controlAttr;
                if (cells && ch >= FirstHighCell) {
                    writeCellShowing(ch, characterOfCell(*cells, ch), row, left + 1 + i, attr);
                    continue;
                }
            }
            fastWrite(std::string_view(&shown, 1), row, left + 1 + i, attr);
        }
    }

    // The cell of a character typed as text, -1 when the line's table has
    // none for it.
    int cellOf(char32_t c) const { return cells ? holdCharacter(*cells, c) : cp437CellOf(c); }

    // A typed key: ASCII, a code page 437 byte, or TypedText and a character.
    void typeKey(int key) {
        // Brings the three kinds of key to one cell of this text. With a table, a code page 437
        // byte goes through its Unicode character first: 81h is ü, U+00FC, and that is looked up.
        // Without a cell the line stays as it is and a beep tells the user.
        int cell = key;
        if (key >= TypedText) cell = cellOf(char32_t(key - TypedText));
        else if (key >= FirstHighCell && cells) cell = cellOf(cp437ToUnicode[size_t(key)]);
        if (cell <= 0) beepForPaste();
        else type(char(cell));
    }

    void type(char c) {
        if (length() < maxLength) {
            if (keyboard.inputInsertMode) text.insert(size_t(p - 1), 1, c);
            else if (p <= length()) text[size_t(p - 1)] = c;
            else text.push_back(c);
            ++p;
        } else if (!keyboard.inputInsertMode && p <= length()) {
            text[size_t(p - 1)] = c;
        }
    }

    // A paste fills the line up to its end; its first line end ends it.
    void typePasted(std::string_view utf8) {
        const PastedCells pasted = pastedCells(utf8, [this](char32_t c) { return cellOf(c); });
        const size_t lineEnd = pasted.cells.find('\n');
        const std::string_view line = std::string_view(pasted.cells).substr(0, lineEnd);
        // Inserting can use only what is free, overwriting runs from the cursor to the limit. With
        // maxLength 10, 6 characters and p = 3 that is 4 characters or 8.
        const int room = keyboard.inputInsertMode ? maxLength - length() : maxLength - p + 1;
        for (char c : line.substr(0, size_t(std::max(room, 0)))) type(c);
        // A line end that closes the paste loses nothing, so "abc" with a line end stays silent,
        // while a second line behind it counts as cut.
        const bool cut = int(line.size()) > room || (lineEnd != std::string::npos && lineEnd + 1 < pasted.cells.size());
        if (pasted.dropped > 0 || cut) beepForPaste();
    }

    // Skips the blanks left of the cursor, then the word before them. In "ab cd" followed by two
    // blanks, p goes from 8 to 6 and then to 4, the c.
    void wordLeft() {
        while (p > 1 && text[size_t(p - 2)] == ' ') --p;
        while (p > 1 && text[size_t(p - 2)] != ' ') --p;
    }

    // Passes the rest of the word and the blanks behind it, so the cursor lands on the next word
    // or one past the end.
    void wordRight() {
        while (p <= length() && text[size_t(p - 1)] != ' ') ++p;
        while (p <= length() && text[size_t(p - 1)] == ' ') ++p;
    }
};

}  // namespace

void editLine(int left, int row, int width, int maxLength, bool visible, std::string& text, CellTable* cells) {
    // FileNameLength is the upper limit whatever the caller asks for. The proposal is cut to the
    // same limit, so the text starts out within it.
    maxLength = std::clamp(maxLength, 0, FileNameLength);
    const std::string proposal = text.substr(0, size_t(maxLength));
    // The two columns taken off are the box's side frames; the field keeps at least one cell.
    LineEdit e{left, row, std::max(width - 2, 1), maxLength, proposal, cells};
    e.p = e.length() + 1;
    bool firstKey = true;

    for (;;) {
        if (visible) {
            e.keepCursorVisible();
            e.draw();
            // Column left belongs to the frame, so the field's cell 1 is column left + 1.
            moveHardwareCursor(left + e.p - e.shift, row);
            setCursorShape(keyboard.inputInsertMode ? video.cursorShapeInsert : video.cursorShapeOverwrite);
        }
        if (waitForKeyOrPaste() == Arrival::Paste) {
            // Pasting replaces the proposal, as typing does.
            if (std::exchange(firstKey, false)) {
                e.text.clear();
                e.p = 1;
            }
            e.typePasted(consoleTakePaste());
            continue;
        }
        const int key = readEditKey();
        if (firstKey) {
            // Typing replaces the proposal; an editing key keeps it.
            firstKey = false;
            // EditLiteral counts as typing because the key behind it puts a character into the
            // line. Any other first key, even an ignored one, ends the chance to replace the
            // proposal.
            if (key == EditLiteral || typesCharacter(key)) {
                e.text.clear();
                e.p = 1;
            }
        }
        switch (key) {
        case EditWordLeft: e.wordLeft(); break;
        case EditLineBegin: e.p = 1; break;
        case EditCharRight: e.p = std::min(e.p + 1, e.length() + 1); break;
        case EditLineEnd: e.p = e.length() + 1; break;
        case EditWordRight: e.wordRight(); break;
        case EditDeleteChar:
            if (e.p <= e.length()) e.text.erase(size_t(e.p - 1), 1);
            break;
        case KeyBackspace:
        case KeyCtrlBackspace:
            // The cursor moves first: with p = 4 it becomes 3, and index 2, the character that
            // stood left of the cursor, goes.
            if (e.p > 1) e.text.erase(size_t(--e.p - 1), 1);
            break;
        case EditHelp:
            if (prompts.helpViewer != nullptr) prompts.helpViewer(editor.lastCommand);
            break;
        case KeyEnter: text = e.text; return;
        case EditLiteral: {
            // The next key skips the switch, so a code that would otherwise edit the line goes
            // into it as a control character, which draw shows as a letter in the choice colour.
            const int next = readEditKey();
            if (editor.escPressed) {
                text.clear();
                return;
            }
            if (next != KeyIgnored) e.type(char(ctrlKey(char(next))));
            break;
        }
        case EditRestoreProposal:
            e.text = proposal;
            e.p = e.length() + 1;
            break;
        case EditCharLeft: e.p = std::max(e.p - 1, 1); break;
        case EditInsertToggle: keyboard.inputInsertMode = !keyboard.inputInsertMode; break;
        case EditClear:
            e.text.clear();
            e.p = 1;
            break;
        // At the end of the line p - 1 equals the length, a position erase accepts and where it
        // removes nothing.
        case EditDeleteToEnd: e.text.erase(size_t(e.p - 1)); break;
        case KeyEsc:
            // Tells the callers further up that the input was given up.
            editor.escPressed = true;
            text.clear();
            return;
        default:
            if (typesCharacter(key)) e.typeKey(key);
            break;
        }
    }
}

void inputBox(std::string_view prompt, int left, int top, int width, std::string& text, int maxLength) {
    // After an abort further up the box does not open, and text keeps what it held.
    if (editor.escPressed) return;
    // While this is set, pollKeyboard treats the abort key as an abort and not as input.
    editor.longOperation = true;
    // Waiting macro keys will answer the prompt, so nothing is drawn. The choice is made once,
    // because the count falls as the keys are taken and opening and closing must agree.
    const bool visible = editor.macroKeysPending == 0;
    // The field has width - 2 cells; one less leaves a cell for the cursor behind the last
    // character. Width 10 gives 7 characters in 8 cells.
    if (maxLength <= 0) maxLength = width - 3;

    // Leaves at least three columns and, on a screen that has them, three rows for the box, so
    // room - 2 below is at least 1.
    left = std::clamp(left, 1, ScreenColumns - 2);
    top = std::clamp(top, 1, std::max(video.screenRows - 2, 1));
    const int room = ScreenColumns - left + 1;
    prompt = prompt.substr(0, size_t(room - 2));
    // Wide enough for the prompt between the corners, but never past the screen's right edge: a
    // prompt of 20 characters widens a box of 10 to 22 if there is room.
    const int boxWidth = std::min(std::max(int(prompt.size()) + 2, width), room);

    {
        SavedCells saved;
        // Optional, because an undrawn box leaves the setting alone. It ends with this block and
        // so no longer applies when placeCursor runs below.
        std::optional<ScopedValue<bool>> noBlockCursor;
        if (visible) {
            putMessageLine();
            saved = openBox(DialogFrame, left, top, left + boxWidth - 1, top + 2, BoxNormal);
            fastWrite(prompt, top, left + (boxWidth - int(prompt.size())) / 2, video.activeColours[ColourMenuFrame]);
            noBlockCursor.emplace(settings.blockCursor, false);
        }
        editLine(left, top + 1, boxWidth, maxLength, visible, text);
        if (visible) closeBox(saved, left, top, boxWidth, 3);
    }
    if (visible) {
        hideCursor();
        if (!editor.menuOpen) placeCursor();
    }
    if (!editor.escPressed) editor.longOperation = true;
}

}  // namespace meridox

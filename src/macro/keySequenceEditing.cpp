/*
 * Edits a string of key codes key by key rather than byte by byte. applyKeyPress turns each key
 * into an insertion, a deletion or a cursor move; after a change of the text, layoutKeys finds the
 * keys again and gives each name its place in the box. The starts, places and current must agree
 * with the text, so layoutKeys has to run before they are used again.
 */
#include "macro/keySequenceEditing.h"

#include <algorithm>

#include "macro/keySteps.h"
#include "platform/keyCodes.h"

namespace meridox {

namespace {

// A two-byte key is looked up by its second byte, a single byte by itself. Longer keys carry a
// character, so their name is built and measured.
int keyWidth(const KeySequenceEdit& edit, size_t key) {
    const size_t at = edit.starts[key];
    const size_t length = keyLengthAt(edit.text, at, edit.keyCodeMode);
    if (length == 2) return edit.widths.scanWidths[uint8_t(edit.text[at + 1])];
    if (length > 2) {
        size_t index = at;
        return int(keyDisplayText(edit.text, index, edit.keyCodeMode).text.size());
    }
    return edit.widths.byteWidths[uint8_t(edit.text[at])];
}

size_t byteOfKey(const KeySequenceEdit& edit, size_t key) {
    return key < edit.keyCount() ? edit.starts[key] : edit.text.size();
}

// The first key that starts at or behind the byte; the end when none does.
size_t keyFromByte(const KeySequenceEdit& edit, size_t byte) {
    return size_t(std::lower_bound(edit.starts.begin(), edit.starts.end(), byte) - edit.starts.begin());
}

// After the erase the key behind starts at the same byte, so the cursor lands on it, or on the end
// when the last key went.
void deleteKey(KeySequenceEdit& edit, size_t key) {
    if (key >= edit.keyCount()) return;
    const size_t at = edit.starts[key];
    edit.text.erase(at, keyLengthAt(edit.text, at, edit.keyCodeMode));
    layoutKeys(edit);
    edit.current = keyFromByte(edit, at);
}

// A refused key changes nothing and says nothing.
void insertKey(KeySequenceEdit& edit, KeyPress press) {
    std::string bytes;
    if (!press.extended) bytes.push_back(char(press.code));
    else if (edit.keyCodeMode) bytes = {char(KeyExtended), char(press.code)};
    else if (press.code == ScanCtrlAt) bytes.push_back(char(KeyExtended));  // Ctrl-2: the byte 0
    else return;
    if (press.extended && edit.keyCodeMode && press.code == ScanCharacter) {
        // A character key carries its character.
        if (press.character == 0) return;
        for (int k = 0; k < CharacterPayloadBytes; ++k) bytes.push_back(char(characterPayloadByte(press.character, k)));
    }
    // With maxLength 10 and 8 bytes of text, a one-byte key gives 9 and goes in; a two-byte key
    // gives 10 and is refused. Testing before the deletion below leaves the key at the cursor
    // standing when the new one is refused.
    if (int(edit.text.size() + bytes.size()) >= edit.maxLength) return;
    if (!edit.insertMode) deleteKey(edit, edit.current);
    const size_t at = byteOfKey(edit, edit.current);
    edit.text.insert(at, bytes);
    layoutKeys(edit);
    edit.current = keyFromByte(edit, at + bytes.size());
}

// Back to the first key, or to the first one met above and not right of
// where the cursor stood.
void keyUp(KeySequenceEdit& edit) {
    // From column 20, names above at 2, 18 and 25 are met backwards: 25 is passed, 18 taken.
    const KeyPlace from = edit.cursorPlace();
    size_t key = edit.current;
    while (key > 0) {
        const KeyPlace& p = edit.places[--key];
        if (p.row < from.row && p.column <= from.column) break;
    }
    edit.current = key;
}

// The mirror of keyUp: from column 20, names below at 2, 18 and 25 give 25. Rows that do not reach
// that far are passed over, down to the end place, which is the extra last entry of places.
void keyDown(KeySequenceEdit& edit) {
    const KeyPlace from = edit.cursorPlace();
    size_t key = edit.current;
    while (key < edit.keyCount()) {
        const KeyPlace& p = edit.places[++key];
        if (p.row > from.row && p.column >= from.column) break;
    }
    edit.current = key;
}

EditStep applyCommandKey(KeySequenceEdit& edit, KeyPress press) {
    switch (press.code) {
    case KeyBackspace:
        if (edit.current > 0) deleteKey(edit, edit.current - 1);
        break;
    case KeyEsc:
        edit.text = edit.original;
        layoutKeys(edit);
        return EditStep::Cancelled;
    case KeyEnter: return EditStep::Accepted;
    case KeyCtrlBackspace:
        edit.text.clear();
        edit.current = 0;
        layoutKeys(edit);
        break;
    default: insertKey(edit, press); break;
    }
    return EditStep::Going;
}

void applyCommandExtendedKey(KeySequenceEdit& edit, KeyPress press) {
    switch (press.code) {
    case ScanLeft:
        if (edit.current > 0) --edit.current;
        break;
    case ScanRight:
        if (edit.current < edit.keyCount()) ++edit.current;
        break;
    case ScanUp: keyUp(edit); break;
    case ScanDown: keyDown(edit); break;
    case ScanIns: edit.insertMode = !edit.insertMode; break;
    case ScanDel: deleteKey(edit, edit.current); break;
    default: insertKey(edit, press); break;
    }
}

}  // namespace

void layoutKeys(KeySequenceEdit& edit) {
    findKeyStarts(edit.text, edit.keyCodeMode, edit.starts);
    edit.places.assign(edit.starts.size() + 1, KeyPlace{});
    const int firstColumn = edit.box.left + 2;
    const int lastRow = edit.box.bottom - 1;
    int column = firstColumn;
    int row = edit.box.top + 1;
    bool full = row > lastRow;
    for (size_t key = 0; key < edit.keyCount(); ++key) {
        const int width = keyWidth(edit, key);
        // A name must end before the column next to the frame.
        if (!full && column + width >= edit.box.right) {
            // With left 0 and right 20, a name of width 5 fits at column 14, but at 15 it wraps to
            // column 2. When no row is left, or the name is too wide even for an empty one, full
            // stays set and shorter names after it are hidden too.
            if (row < lastRow && firstColumn + width < edit.box.right) {
                ++row;
                column = firstColumn;
            } else {
                full = true;
            }
        }
        edit.places[key] = {column, row, !full};
        if (!full) column += width;
    }
    edit.places.back() = {column, row, false};
    // The text may have become shorter, as on Esc, and cursorPlace() uses current as an index into
    // places.
    edit.current = std::min(edit.current, edit.keyCount());
}

void startKeySequenceEdit(KeySequenceEdit& edit, std::string_view text, const KeyBox& box, int maxLength,
                          bool keyCodeMode, const KeyDisplayWidths& widths) {
    edit.text = std::string(text);
    edit.original = edit.text;
    edit.maxLength = maxLength;
    edit.keyCodeMode = keyCodeMode;
    edit.box = box;
    edit.widths = widths;
    edit.insertMode = true;
    edit.current = 0;
    layoutKeys(edit);
}

EditStep applyKeyPress(KeySequenceEdit& edit, KeyPress press, bool literal) {
    // F12 is this machine's Scroll Lock key: it switches the mode and is
    // never a key of the string.
    if (press.extended && press.code == ScanF12) return EditStep::Going;
    // Esc, Enter and the arrows become keys of the string here, so this mode never returns
    // Accepted or Cancelled.
    if (literal) {
        insertKey(edit, press);
        return EditStep::Going;
    }
    if (!press.extended) return applyCommandKey(edit, press);
    applyCommandExtendedKey(edit, press);
    return EditStep::Going;
}

}  // namespace meridox

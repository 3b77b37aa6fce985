/*
 * Runs a one-line edit as a loop: draw the field, wait for a key or mouse code, apply it, until
 * Enter or Esc. The work is done on a copy in Field, so the caller's text changes on Enter alone.
 * edit returns false for a key it cannot use, and the loop answers that with a tone; draw keeps
 * the cursor inside the visible part by moving offset.
 */
#include "browser/inputField.h"

#include <algorithm>

#include "browser/screenToolkit.h"
#include "browser/toolkitKeys.h"
#include "platform/host.h"
#include "platform/keyCodes.h"

namespace meridox {

namespace {

constexpr int FieldFg = 0, FieldBg = 7;
constexpr int RefusedHertz = 500, RefusedMs = 50;

struct Field {
    int column, row, width, maxLength;
    std::string text;
    int p = 1;            // cursor, 1-based, at most length + 1
    int offset = 0;       // characters scrolled out at the left
    bool insert = false;  // overwrite at the start
};

void draw(Field& f) {
    if (f.p - 1 < f.offset) f.offset = f.p - 1;
    // In a field 10 wide, p = 11 sets offset to 1, which puts the cursor in the last cell.
    if (f.p - 1 >= f.offset + f.width) f.offset = f.p - f.width;
    std::string shown = f.text.substr(std::min(size_t(f.offset), f.text.size()), size_t(f.width));
    // Padding to the full width also wipes what a longer text left behind.
    shown.resize(size_t(f.width), FieldFill);
    fastWriteAttr(f.column, f.row, makeAttr(FieldFg, FieldBg), shown);
    toolkitShowCursor(f.column + f.p - 1 - f.offset, f.row, f.insert);
}

void type(Field& f, char c) {
    const size_t at = size_t(f.p - 1);
    if (f.insert || at >= f.text.size()) {
        if (int(f.text.size()) >= f.maxLength) {
            // Sounded here because edit reports true after type, even when the field is full.
            soundTone(RefusedHertz, RefusedMs);
            return;
        }
        f.text.insert(at, 1, c);
    } else {
        f.text[at] = c;
    }
    f.p = std::min(f.p + 1, f.maxLength + 1);
}

// One key; false when it was refused.
bool edit(Field& f, int key) {
    const int length = int(f.text.size());
    switch (key) {
    case KeyBackspace:
        if (f.p <= 1) return false;
        // p is 1-based and the character left of it goes: p = 4 in "abcd" erases index 2, the "c".
        f.text.erase(size_t(f.p - 2), 1);
        --f.p;
        return true;
    case toolkitKey(ScanDel):
        if (f.p > length) return false;
        f.text.erase(size_t(f.p - 1), 1);
        return true;
    case toolkitKey(ScanLeft):
    case MouseLeft:
        if (f.p <= 1) return false;
        --f.p;
        return true;
    case toolkitKey(ScanRight):
    case MouseRight:
        if (f.p > length || f.p > f.maxLength) return false;
        ++f.p;
        return true;
    case toolkitKey(ScanHome): f.p = 1; return true;
    // A full text puts the cursor on its last character, not after it.
    case toolkitKey(ScanEnd): f.p = std::min(length + 1, f.maxLength); return true;
    case toolkitKey(ScanIns): f.insert = !f.insert; return true;
    case toolkitKey(ScanAltD):
        f.text.clear();
        f.p = 1;
        return true;
    // Accepted without effect, so that moving the mouse up or down or clicking sounds no tone.
    case MouseUp:
    case MouseDown:
    case MouseClick:
    case MouseLeftButton: return true;
    default: break;
    }
    if (key < KeySpace || key == KeyCtrlBackspace || key > 0xFF) return false;
    type(f, char(key));
    return true;
}

}  // namespace

int inputField(int column, int row, int width, std::string& text, int maxLength) {
    const SavedCursor cursor = saveCursor();
    Field f{column, row, std::max(width, 1), std::max(maxLength, 1), text.substr(0, size_t(std::max(maxLength, 1)))};
    f.p = std::min(int(f.text.size()) + 1, f.maxLength);
    int key = 0;
    for (;;) {
        draw(f);
        key = readKeyOrMouse();
        if (key == KeyEnter) break;
        if (key == KeyEsc || key == MouseRightButton) {
            key = KeyEsc;
            break;
        }
        if (!edit(f, key)) soundTone(RefusedHertz, RefusedMs);
    }
    if (key == KeyEnter) text = f.text;
    restoreCursor(cursor);
    return key;
}

}  // namespace meridox

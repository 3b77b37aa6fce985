/*
 * Runs the key sequence editor in a titled box: each turn places the cursor, waits for a key,
 * hands it to applyKeyPress and redraws the names if the text changed. The wait also keeps the
 * Scroll Lock mode on the frame current and gives a running print job its slices. The mode last
 * shown there decides whether a key is inserted as it is or may act as a command.
 */
#include "macro/keySequenceEditor.h"

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "config/settings.h"
#include "macro/keySequenceEditing.h"
#include "platform/host.h"
#include "platform/keyCodes.h"
#include "screen/printHooks.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"
#include "screen/video.h"

namespace meridox {

namespace {

// The mode on the bottom frame line, at right - 12.
constexpr std::string_view LiteralModeLabel = " Tasten  ";
// As long as the other label, 9 characters, so each fully covers the other: with right at 70 they
// fill columns 58 to 66.
constexpr std::string_view CommandModeLabel = " Befehl  ";
constexpr int ModeLabelOffset = 12;
// While printing, the wait wakes this often to feed the printer.
constexpr int PrintingWaitMs = 10;

bool scrollLockOn() { return (biosDataArea()[BdaKeyboardFlags] & KbScrollLock) != 0; }

struct ModeLabel {
    int shown = -1;  // the Scroll Lock state on the frame; -1 before the first
};

void showMode(const KeyBox& box, ModeLabel& label) {
    const int on = scrollLockOn() ? 1 : 0;
    if (on == label.shown) return;
    label.shown = on;
    fastWrite(on ? LiteralModeLabel : CommandModeLabel, box.bottom, box.right - ModeLabelOffset,
              video.activeColours[ColourMenuFrame]);
}

void drawKeys(const KeySequenceEdit& edit) {
    const KeyBox& box = edit.box;
    // With left 10 and right 30 this gives 19 blanks for columns 11 to 29, which wipe names that
    // are gone. The max keeps a negative width from becoming a huge size_t.
    const std::string blanks(size_t(std::max(box.right - box.left - 1, 0)), ' ');
    for (int row = box.top + 1; row < box.bottom; ++row) fastWrite(blanks, row, box.left + 1, video.boxTextAttrs[0]);
    size_t index = 0;
    // Once one name does not fit, layoutKeys hides those after it too, so the loop can stop there.
    for (size_t key = 0; key < edit.keyCount() && edit.places[key].shown; ++key) {
        index = edit.starts[key];
        const KeyText name = keyDisplayText(edit.text, index);
        const ColourRole role = name.bracketed ? ColourMenuHilite : ColourMenuText;
        fastWrite(name.text, edit.places[key].row, edit.places[key].column, video.activeColours[role]);
    }
}

void showCursor(const KeySequenceEdit& edit) {
    const KeyPlace& at = edit.cursorPlace();
    moveHardwareCursor(at.column, at.row);
    setCursorShape(edit.insertMode ? video.cursorShapeInsert : video.cursorShapeOverwrite);
}

// Waits for a key, keeping the mode on the frame and the printer fed;
// false when the abort key ended the wait.
bool waitWatchingScrollLock(const KeyBox& box, ModeLabel& label) {
    for (;;) {
        showMode(box, label);
        if (editor.escPressed) return false;
        if (pollKeyboard()) break;
        if (editor.escPressed) return false;
        if (printJobRunning()) printJobSlice();
        waitForInput(printJobRunning() ? PrintingWaitMs : -1);
    }
    // Scroll Lock may have changed by the time the key came; the caller takes the literal mode
    // from label.shown, so it must be current.
    showMode(box, label);
    return true;
}

KeyPress readKeyPress() {
    const uint8_t first = takeKey();
    if (first != KeyExtended) return {false, first};
    const uint8_t scan = readKey();
    return {true, scan, scan == ScanCharacter ? characterOfTextKey(scan) : 0};
}

}  // namespace

void editKeySequence(std::string_view title, int left, int top, int right, int bottom, int maxLength,
                     std::string& text) {
    KeySequenceEdit edit;
    startKeySequenceEdit(edit, text, {left, top, right, bottom}, maxLength, keySequence.keyCodeMode,
                         keyDisplayWidths());
    ScopedValue noBlockCursor(settings.blockCursor, false);
    BoxRecord box;
    openTitledBox(DialogFrame, title, left, top, right, bottom, box);
    setTextWindowFull();
    setMessageLine(messageText(Msg::KeySequenceEditorHint));
    drawKeys(edit);

    ModeLabel label;
    for (EditStep step = EditStep::Going; step == EditStep::Going;) {
        showCursor(edit);
        if (!waitWatchingScrollLock(edit.box, label)) {
            edit.text = edit.original;
            break;
        }
        const bool literal = label.shown == 1;
        const KeyPress press = readKeyPress();
        if (editor.escPressed) {
            edit.text = edit.original;
            break;
        }
        // Cursor moves and the insert switch leave the text as it was and need no redraw of the
        // names.
        const std::string before = edit.text;
        step = applyKeyPress(edit, press, literal);
        if (edit.text != before) drawKeys(edit);
    }
    // After Esc or an abort edit.text holds the original again, so the caller's string keeps its
    // old value.
    text = edit.text;
    closeTitledBox(box);
    clearMessageLine();
    putMessageLine();
    // showCursor gave the cursor a visible shape for the edit; with a menu open it is hidden
    // again.
    if (editor.menuOpen) setCursorShape(HiddenCursorShape);
}

}  // namespace meridox

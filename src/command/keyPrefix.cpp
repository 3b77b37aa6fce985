/*
 * Ends the key sequence being typed, or shows it while it is unfinished; both ways of ending it
 * set keyCount to 0.
 */
#include "command/keyPrefix.h"

#include "command/editorState.h"
#include "command/keyNames.h"
#include "command/keyTable.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"

namespace meridox {

void resetKeySequence() {
    keySequence.keyCount = 0;
    clearMessageLine();
    editor.screenDirty = true;
    editor.cursorDirty = true;
}

void dropKeySequence() {
    // Worked out before resetKeySequence sets keyCount to 0, since the last byte typed could not
    // be found afterwards.
    keySequence.dropScanCode =
        keySequence.keyCount > 0 && keySequence.typed[size_t(keySequence.keyCount - 1)] == KeyExtended;
    resetKeySequence();
}

void forgetKeySequence() {
    keySequence.keyCount = 0;
    // A prefix shown for the 00h goes again.
    restoreIdleLine();
}

void showKeyPrefix() {
    if (!ringEmpty()) return;
    setMessageLine(compactKeyText(currentKeySequence()));
}

}  // namespace meridox

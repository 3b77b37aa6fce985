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

void showKeyPrefix() {
    if (!ringEmpty()) return;
    setMessageLine(compactKeyText(currentKeySequence()));
}

}  // namespace meridox

/*
 * Changes the current window's height by moving the border it shares with a neighbour, one row for
 * each arrow key. windowHeight picks the pair and reads the keys; moveWindowBorder shifts both
 * edges and marks the screen dirty, which the loop redraws before the next key.
 */
#include "edit/windowHeight.h"

#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/keyCodes.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"
#include "screen/video.h"
#include "screen/windowDisplay.h"

namespace meridox {

namespace {

constexpr int MinimumTextRows = 2;

}  // namespace

bool moveWindowBorder(Window* above, Window* below, int rows) {
    Window* shrinking = rows < 0 ? above : below;
    const int step = rows < 0 ? -1 : 1;
    // A window with three text rows can give one up; with two it is refused.
    if (textHeight(shrinking) - 1 < MinimumTextRows) return false;
    // Only the sign of rows counts: -3 also moves one row. Both edges take the same step, so the
    // windows neither overlap nor leave a gap.
    above->bottomRow += step;
    below->topRow += step;
    // Both recompute their text rows and keep the cursor inside.
    updateFirstTextRow(above);
    updateFirstTextRow(below);
    editor.screenDirty = true;
    return true;
}

void windowHeight() {
    Window* w = windows.currentWindow;
    if (windows.zoomed || windows.windowCount < 2) {
        showMessage(Msg::OnlyOneWindowOpen);
        return;
    }
    // The bottom border moves, or the top one of the last window on the
    // screen.
    const bool last = w->next == windows.firstWindow;
    // For the last window the pair is its predecessor and itself, so Up makes it taller, while for
    // the others Up makes the current window shorter.
    Window* above = last ? w->prev : w;
    Window* below = last ? w : w->next;

    setMessageLine(messageText(Msg::WindowHeightHint));
    {
        ScopedValue<bool> noBlockCursor(settings.blockCursor, false);
        const KeySet keys{ChoiceUp, ChoiceDown, KeyEnter, KeyEsc};
        for (;;) {
            if (editor.screenDirty) redrawScreen();
            const uint8_t key = readChoice(keys);
            if (editor.escPressed || key == KeyEnter || key == KeyEsc) break;
            moveWindowBorder(above, below, key == ChoiceUp ? -1 : 1);
        }
    }
    editor.screenDirty = true;
    editor.cursorDirty = true;
}

}  // namespace meridox

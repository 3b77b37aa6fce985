#include "macro/macroPlayback.h"

#include <algorithm>
#include <string>

#include "command/editorState.h"
#include "command/keyPrefix.h"
#include "command/keyTable.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "macro/macroList.h"
#include "macro/macroSlots.h"
#include "screen/inputLine.h"
#include "screen/keyboard.h"
#include "screen/prompts.h"

namespace meridox {

namespace {

// The count prompt's place and width.
constexpr int CountBoxLeft = 10;
constexpr int CountBoxWidth = 47;
// Bytes the ring holds.
constexpr int RingCapacity = KeyRingSize - 1;

MacroKeyHandler keyHandler = nullptr;

// The count for a macro of that many copies at most; 0 when none.
int askCount(int most) {
    const std::string prompt = messageText(Msg::InsertMacroCountPrompt) + std::to_string(most) + ") ";
    std::string answer;
    inputBox(prompt, CountBoxLeft, boxRow(3), CountBoxWidth, answer);
    if (editor.escPressed) return 0;
    int count = 0;
    parseInt(answer, count);
    return count;
}

}  // namespace

void playMacro(int slot, int count) {
    if (!isMacroSlot(slot)) return;
    std::string& text = macros.macroText[size_t(slot)];
    if (text.empty()) return;
    if (editor.macroRecording && slot == 0) {
        showMessage(Msg::MacroNotPlayableWhileRecording);
        text.clear();
        return;
    }
    const int most = RingCapacity / int(text.size());
    if (count < 1) count = askCount(most);
    if (count < 1) return;
    for (int i = std::min(count, most); i > 0; --i) pushKeysFront(text);
}

void playMacroFromList() {
    const int slot = chooseMacroSlot(Msg::ArrowsScrollEscAborts);
    if (isMacroSlot(slot)) playMacro(slot, 1);
    editor.screenDirty = true;
}

void setMacroKeyHandler(MacroKeyHandler handler) { keyHandler = handler; }

bool runMacroToEnd(int slot) {
    const int flushesBefore = keyboard.flushCount;
    playMacro(slot, 1);
    while (keyHandler && editor.macroKeysPending > 0 && !editor.quitRequested) {
        // The poll catches the abort key.
        pollKeyboard();
        if (editor.macroKeysPending > 0) keyHandler();
    }
    // A prefix the macro left open must not take the next typed key.
    if (keySequenceLength() > 0) resetKeySequence();
    return keyboard.flushCount == flushesBefore;
}

}  // namespace meridox

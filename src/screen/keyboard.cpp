/*
 * Carries key bytes from the console through one ring to the readers. pollKeyboard adds them at
 * the head, takeKey removes them at the tail, and pushKeysFront puts macro keys before the tail so
 * that they come out first. waitForArrival is the loop beneath the waiting readers; it also keeps
 * a print job going and turns away pastes nobody wants. An abort does not travel through the ring:
 * it sets editor.escPressed, which ends the waits, so callers must test that flag after each read.
 */
#include "screen/keyboard.h"

#include <array>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "screen/pastedText.h"
#include "screen/printHooks.h"
#include "screen/prompts.h"
#include "screen/video.h"

namespace meridox {

KeyboardState keyboard;
KeyboardHooks keyboardHooks;

namespace {

// While printing, the wait wakes this often to feed the printer.
constexpr int PrintingWaitMs = 10;

int advance(int index) { return (index + 1) % KeyRingSize; }
// Adding the size first keeps the index from going negative: 0 becomes 255.
int retreat(int index) { return (index + KeyRingSize - 1) % KeyRingSize; }

// One slot always stays free, since a completely filled ring would have head equal to tail and
// look empty; it therefore holds 255 bytes.
bool ringFull() { return advance(keyboard.ringHead) == keyboard.ringTail; }

void recordKey(uint8_t key, bool firstByte) {
    if (keyboardHooks.recordKey && !keyboardHooks.recordKey(key, firstByte)) editor.macroRecording = false;
}

// The message box reads its own keys through pollKeyboard, so abortShowing keeps a second abort
// from nesting. escPressed must be off while the box waits, or its first read would return at
// once; it is set again afterwards to stop the operation.
void abortLongOperation() {
    if (keyboard.abortShowing) return;
    keyboard.abortShowing = true;
    editor.escPressed = false;
    showMessage(Msg::CommandAborted);
    editor.escPressed = true;
    keyboard.abortShowing = false;
}

}  // namespace

void resetKeyboardState() { keyboard = KeyboardState{}; }

bool ringEmpty() { return keyboard.ringHead == keyboard.ringTail; }

// The added size covers a head that has wrapped: head 2 and tail 250 give 8.
int keysInRing() { return (keyboard.ringHead - keyboard.ringTail + KeyRingSize) % KeyRingSize; }

bool pollKeyboard() {
    if (takeScreenResized()) handleScreenResize();
    // The ring is tested before the console is read, so with a full ring the bytes stay with the
    // console and are not lost.
    for (int n = 0; n < KeysPerPoll && !ringFull() && consoleKeyPressed(); ++n) {
        const uint8_t key = consoleReadKey();
        // The scan code after 00h is never a key of its own (Alt-Y is 00h 15h).
        const bool firstByte = !keyboard.scanCodeNext;
        keyboard.scanCodeNext = firstByte && key == KeyExtended;
        // The abort key is taken out before the ring and the recording see it. At other times it
        // is an ordinary key.
        if (firstByte && key == keySequence.abortKey && (editor.longOperation || editor.macroKeysPending > 0)) {
            abortLongOperation();
            continue;
        }
        keyboard.keyRing[size_t(keyboard.ringHead)] = key;
        keyboard.ringHead = advance(keyboard.ringHead);
        // Recording happens as bytes arrive from the console; keys pushed in front by a macro do
        // not pass here and are not recorded again.
        if (editor.macroRecording) recordKey(key, firstByte);
        else keyboard.recordScanCode = false;
    }
    return !ringEmpty();
}

bool keyWaiting() {
    // With interruption switched off, even a key already in the ring is not reported, so the
    // redraw runs to its end.
    if (!editor.redrawMayBeInterrupted) return false;
    if (!ringEmpty()) return true;
    return pollKeyboard();
}

namespace {

uint8_t takeByte() {
    const uint8_t key = keyboard.keyRing[size_t(keyboard.ringTail)];
    keyboard.ringTail = advance(keyboard.ringTail);
    // Pushed bytes lie in front of typed ones, so while the count is above zero the byte taken is
    // one of them.
    if (editor.macroKeysPending > 0) --editor.macroKeysPending;
    return key;
}

// The three bytes behind a character key's scan code, which the terminal
// and the macros always deliver with it; whatever is not one of them stays
// a key of its own.
void takeCharacterPayload() {
    std::array<uint8_t, CharacterPayloadBytes> payload{};
    keyboard.typedCharacter = 0;
    for (uint8_t& byte : payload) {
        if (ringEmpty()) pollKeyboard();
        // The byte is looked at while still in the ring and taken only if it belongs to the
        // character. On an early return typedCharacter keeps the 0 set above.
        if (ringEmpty() || !isCharacterPayloadByte(keyboard.keyRing[size_t(keyboard.ringTail)])) return;
        byte = takeByte();
    }
    keyboard.typedCharacter = characterOfPayload(payload.data());
}

}  // namespace

uint8_t takeKey() {
    if (ringEmpty()) return 0;
    const uint8_t key = takeByte();
    const bool scanCode = keyboard.takingScanCode;
    // A 0 in the place of a scan code does not begin another extended key. For a character key the
    // caller gets two bytes, 0 and ScanCharacter, while the three behind them are taken here.
    keyboard.takingScanCode = !scanCode && key == KeyExtended;
    if (scanCode && key == ScanCharacter) takeCharacterPayload();
    return key;
}

char32_t characterOfTextKey(uint8_t scanCode) {
    if (isTextScanCode(scanCode)) return cp437ToUnicode[textOfScanCode(scanCode)];
    return scanCode == ScanCharacter ? keyboard.typedCharacter : 0;
}

bool pushKeyFront(uint8_t key) {
    if (ringFull()) {
        showMessage(Msg::KeyBufferFull);
        return false;
    }
    keyboard.ringTail = retreat(keyboard.ringTail);
    keyboard.keyRing[size_t(keyboard.ringTail)] = key;
    return true;
}

int pushKeysFront(std::string_view text) {
    int pushed = 0;
    // Goes from the last byte to the first, as each push lands before the one pushed earlier: for
    // "ab", b goes in first and a comes out first.
    for (size_t i = text.size(); i-- > 0;) {
        if (!pushKeyFront(uint8_t(text[i]))) continue;
        // Counted one by one: the message box of a full ring empties the
        // ring and the count with it.
        ++pushed;
        ++editor.macroKeysPending;
    }
    return pushed;
}

void flushKeys() {
    ++keyboard.flushCount;
    keyboard.takingScanCode = false;
    // Only the ring is emptied. scanCodeNext keeps its value because it follows the console's
    // bytes, which may stand between a 0 and its scan code.
    keyboard.ringHead = keyboard.ringTail;
    editor.macroKeysPending = 0;
}

namespace {

// Keys win over a paste, and an abort wins over both. It is tested before the poll for one already
// set, and again after it.
Arrival waitForArrival(bool pasteWanted) {
    for (;;) {
        if (printJobRunning()) printJobSlice();
        if (editor.escPressed) return Arrival::Escape;
        if (pollKeyboard()) return Arrival::Key;
        // The poll may have caught the abort key.
        if (editor.escPressed) return Arrival::Escape;
        if (consolePasteWaiting()) {
            if (pasteWanted) return Arrival::Paste;
            // Not for this reader; the keys behind it must not wait.
            consoleTakePaste();
            beepForPaste();
            continue;
        }
        waitForInput(printJobRunning() ? PrintingWaitMs : -1);
    }
}

}  // namespace

bool waitForKey() { return waitForArrival(false) == Arrival::Key; }

Arrival waitForKeyOrPaste() { return waitForArrival(true); }

uint8_t readKey() {
    waitForKey();
    // The 0 returned here equals KeyExtended, so a caller has to test escPressed before it looks
    // at the byte.
    if (editor.escPressed) return 0;
    return takeKey();
}

uint8_t translateChoiceKey(uint8_t scanCode) {
    struct Translation {
        uint8_t scanCode, choice;
    };
    static constexpr Translation translations[] = {
        {ScanEnd, ChoiceEnd},     {ScanPgDn, ChoicePgDn}, {ScanPgUp, ChoicePgUp}, {ScanHome, ChoiceHome},
        {ScanRight, ChoiceRight}, {ScanUp, ChoiceUp},     {ScanIns, ChoiceIns},   {ScanLeft, ChoiceLeft},
        {ScanDown, ChoiceDown},   {ScanDel, ChoiceDel},   {ScanF1, ChoiceHelp},
    };
    for (const Translation& t : translations)
        if (t.scanCode == scanCode) return t.choice;
    return 0;
}

// Keys outside the set are dropped and the wait goes on. Letters are folded before the test, so
// the set must hold capitals: y is found as Y.
uint8_t readChoice(const KeySet& allowed) {
    for (;;) {
        uint8_t key = readKey();
        if (editor.escPressed) return 0;
        if (key == KeyExtended) {
            const uint8_t scan = readKey();
            if (editor.escPressed) return 0;
            key = translateChoiceKey(scan);
        } else if (key >= 'a' && key <= 'z') {
            key = uint8_t(key - 'a' + 'A');
        }
        if (allowed.contains(key)) return key;
    }
}

}  // namespace meridox

/*
 * Gives the screen tests a copy of the cell memory, and changes the key binding area through an
 * object whose destructor writes the saved bytes back and resets the key sequence state again.
 */
#include "tests/screen/screenTesting.h"

#include <algorithm>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/startup.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "screen/video.h"

using namespace meridox;

std::vector<uint8_t> ScreenTest::videoBytes() {
    // Copies MaxScreenRows rows however many are shown, so a write below the visible screen shows
    // up too.
    const uint8_t* memory = videoMemory();
    return std::vector<uint8_t>(memory, memory + size_t(MaxScreenRows) * ScreenColumns * 2);
}

KeyAreaPatch::KeyAreaPatch() : saved(keyBindingArea.begin(), keyBindingArea.end()) {}

KeyAreaPatch::~KeyAreaPatch() {
    std::copy(saved.begin(), saved.end(), keyBindingArea.begin());
    resetKeySequenceState();
}

uint8_t* KeyAreaPatch::entries() { return keyBindingArea.data() + KeyAreaHeaderSize; }

void KeyAreaPatch::insertAtHead(std::span<const uint8_t> entryBytes) {
    uint8_t* area = entries();
    // Copied from the back because the ranges overlap; the last entryBytes.size() bytes of the
    // area drop out.
    std::copy_backward(area, area + KeyEntryAreaSize - entryBytes.size(), area + KeyEntryAreaSize);
    std::copy(entryBytes.begin(), entryBytes.end(), area);
    resetKeySequenceState();
}

void KeyAreaPatch::replace(std::span<const uint8_t> entryBytes) {
    uint8_t* area = entries();
    std::fill(area, area + KeyEntryAreaSize, uint8_t(0));
    std::copy(entryBytes.begin(), entryBytes.begin() + long(std::min<size_t>(entryBytes.size(), KeyEntryAreaSize)),
              area);
    resetKeySequenceState();
}

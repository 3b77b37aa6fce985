#include "screen/screenTesting.h"

#include <deque>

#include <algorithm>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/startup.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "screen/video.h"

using namespace meridox;

namespace {

std::deque<std::string> laterKeys;
std::vector<Snapshot> taken;

void onIdle() {
    taken.push_back(ScreenTest::screen());
    if (laterKeys.empty()) throw OutOfKeys{};
    headlessPushKeys(laterKeys.front());
    laterKeys.pop_front();
}

} // namespace

bool Snapshot::contains(std::string_view text) const { return rowOf(text) != 0; }

int Snapshot::rowOf(std::string_view text) const {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].find(text) != std::string::npos) return int(i) + 1;
    return 0;
}

void ScreenTest::restart(int rows, bool colour) {
    laterKeys.clear();
    taken.clear();
    resetEditorState();
    headlessReset(rows, colour);
    headlessSetIdleHook(onIdle);
    initVideo();
}

void ScreenTest::SetUp() { restart(25); }

void ScreenTest::TearDown() {
    headlessSetIdleHook(nullptr);
    resetEditorState();
}

void ScreenTest::typeNow(std::string_view keys) { headlessPushKeys(keys); }

void ScreenTest::typeLater(std::initializer_list<std::string_view> segments) {
    for (std::string_view s : segments) laterKeys.emplace_back(s);
}

const std::vector<Snapshot>& ScreenTest::snapshots() { return taken; }

Snapshot ScreenTest::screen() {
    Snapshot s;
    for (int r = 1; r <= video.screenRows; ++r) s.rows.push_back(headlessScreenRow(r));
    s.cursorRow = headlessCursorRow();
    s.cursorColumn = headlessCursorColumn();
    s.cursorShape = headlessCursorShape();
    return s;
}

std::vector<uint8_t> ScreenTest::videoBytes() {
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
    std::copy_backward(area, area + KeyEntryAreaSize - entryBytes.size(), area + KeyEntryAreaSize);
    std::copy(entryBytes.begin(), entryBytes.end(), area);
    resetKeySequenceState();
}

void KeyAreaPatch::replace(std::span<const uint8_t> entryBytes) {
    uint8_t* area = entries();
    std::fill(area, area + KeyEntryAreaSize, uint8_t(0));
    std::copy(entryBytes.begin(), entryBytes.begin() + long(std::min<size_t>(entryBytes.size(), KeyEntryAreaSize)), area);
    resetKeySequenceState();
}

/*
 * Sets up a bare editor on the headless platform for tests and answers its waits for keys. start
 * installs answerWait as the idle hook; at each wait the hook records the screen and pushes the
 * next queued reply, and tests later search those records through shown and shownMessage. Replies,
 * snapshots and the two mode switches share waitState, which start and stop replace as a whole.
 * The text helpers work directly on the linked lines of a window, whose cells count from 1.
 */
#include "tests/support/editorTest.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "command/editorState.h"
#include "command/messages.h"
#include "command/startup.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/video.h"
#include "tests/support/harness.h"
#include "tests/support/tempDir.h"

using namespace meridox;

namespace {

// Replacing this struct by a new one clears the queue and the records and puts both switches back
// to their defaults.
struct Waits {
    std::deque<std::string> replies;  // one per wait, in order
    std::vector<Snapshot> snapshots;  // the screen at each wait
    bool throwWhenOut = false;        // else Esc when no reply is left
    bool exactLines = false;          // setText gives exact buffers
};
Waits waitState;

void answerWait() {
    // The screen is recorded before any key is pushed, so it shows what the wait was asking. It is
    // kept even when the wait then throws.
    waitState.snapshots.push_back(EditorTest::screen());
    if (waitState.replies.empty()) {
        if (waitState.throwWhenOut) throw OutOfReplies{};
        headlessPushKeys("\x1b");
        return;
    }
    headlessPushKeys(waitState.replies.front());
    waitState.replies.pop_front();
}

// Settings are read from the home directory at start: tests that do not
// name one get an empty folder of their own, never the build folder.
void ensureHome() {
    if (std::getenv("MERIDOX_HOME")) return;
    // Static, so one folder serves the whole process. Once the variable is set, later calls return
    // at the first test.
    static const TempDir home;
    setenv("MERIDOX_HOME", home.path.c_str(), 1);
}

}  // namespace

bool Snapshot::contains(std::string_view text) const { return rowOf(text) != 0; }

// Rows are searched one at a time, so a text that runs over a row end is not found. The topmost
// match wins.
int Snapshot::rowOf(std::string_view text) const {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].find(text) != std::string::npos) return int(i) + 1;
    return 0;
}

std::string Snapshot::text() const {
    std::string all;
    for (const std::string& r : rows) all += r + "\n";
    return all;
}

// ensureHome has to come before initialiseSubsystems, which is when the settings are read from
// that folder. The hook is in place by then, so a wait during set-up is answered too.
void EditorTest::start(int rows, bool colour) {
    resetEditorState();
    heapReset();
    headlessReset(rows, colour);
    waitState = Waits{};
    headlessSetIdleHook(answerWait);
    ensureHome();
    initialiseSubsystems();
    createFirstWindow();
    windows.windowCount = 1;
}

void EditorTest::stop() {
    resetEditorState();
    heapReset();
    headlessSetIdleHook(nullptr);
    waitState = Waits{};
}

Window* EditorTest::current() { return windows.currentWindow; }

Line* EditorTest::setText(Window* window, const std::vector<std::string>& lines) {
    // Taken before the old text is discarded, because the loop over the windows below needs it to
    // find those that shared the text.
    const int id = window->textId;
    discardText(window);
    // A global switch of the line store, turned on just for the lines made here and off again
    // below, so that the editor's own later allocations are not affected.
    lineStore.exactAllocation = waitState.exactLines;
    Line* first = nullptr;
    Line* previous = nullptr;
    for (const std::string& s : lines) {
        Line* l = createLine(int(s.size()));
        // Cell 1 holds the first character, hence the offset; lineText reads from the same place.
        std::memcpy(l->text + 1, s.data(), s.size());
        if (previous) insertLineAfter(previous, l);
        else first = l;
        previous = l;
    }
    // A text has at least one line, so an empty list still gives one, made with length 1.
    if (!first) first = createLine(1);
    lineStore.exactAllocation = false;
    forEachWindow([&](Window* other) {
        // The given window is matched by address and the others by id. Windows left out here would
        // keep pointers into the discarded text.
        if (other != window && other->textId != id) return;
        other->topLine = other->currentLine = first;
        other->cursorRow = 1;
        other->cursorColumn = 1;
        other->lineNumber = 1;
    });
    if (windows.windowCount == 0) windows.windowCount = 1;
    return first;
}

void EditorTest::exactLineBuffers() { waitState.exactLines = true; }

std::vector<std::string> EditorTest::text(const Window* window) {
    std::vector<std::string> out;
    for (const Line* l = firstLineOf(window); l; l = l->next) out.push_back(lineText(l));
    return out;
}

std::string EditorTest::lineText(const Line* line) {
    return std::string(reinterpret_cast<const char*>(&line->text[1]), size_t(lineLength(line)));
}

Line* EditorTest::lineAt(const Window* window, int n) {
    Line* l = firstLineOf(window);
    for (int i = 1; l && i < n; ++i) l = l->next;
    return l;
}

// Compares addresses, not contents, so equal lines are told apart.
int EditorTest::numberOf(const Window* window, const Line* line) {
    int n = 1;
    for (const Line* l = firstLineOf(window); l; l = l->next, ++n)
        if (l == line) return n;
    return 0;
}

int EditorTest::cursorLine() { return numberOf(current(), current()->currentLine); }

// Line n must exist. The line and its number are set before syncCursorRow, which brings the cursor
// row into step with them.
void EditorTest::cursorTo(Window* window, int n, int c) {
    window->currentLine = lineAt(window, n);
    window->lineNumber = n;
    syncCursorRow(window);
    window->cursorColumn = c;
}

void EditorTest::cursorTo(Window* window, int n, int c, int row) {
    window->currentLine = lineAt(window, n);
    window->topLine = window->currentLine;
    for (int i = 1; i < row && window->topLine->prev; ++i) window->topLine = window->topLine->prev;
    window->cursorRow = row;
    window->cursorColumn = c;
    window->lineNumber = n;
}

void EditorTest::plainSettings(Window* window) {
    window->leftMargin = window->permanentLeftMargin = 1;
    window->rightMargin = 78;
    window->wordWrap = false;
    window->autoIndent = false;
    window->justify = false;
    window->compressSpaces = false;
}

// Measured from the use at this moment, so whatever is allocated afterwards comes out of bytes.
// Call it after the texts are set up.
void EditorTest::leaveHeap(uint64_t bytes) { heapSetLimit(heapUsed() + NormalHeapReserve + bytes); }

void EditorTest::pushKeys(std::string_view bytes) { headlessPushKeys(bytes); }

void EditorTest::replies(const std::vector<std::string>& bytes) {
    waitState.replies.insert(waitState.replies.end(), bytes.begin(), bytes.end());
}

void EditorTest::replyKeys(std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) waitState.replies.push_back(keyBytes(n));
}

void EditorTest::forgetReplies() { waitState.replies.clear(); }

void EditorTest::throwWhenOutOfReplies() { waitState.throwWhenOut = true; }

// Refers to the live list, which grows at the next wait and is emptied by start and stop; copy it
// to keep it longer.
const std::vector<Snapshot>& EditorTest::snapshots() { return waitState.snapshots; }

void EditorTest::forgetSnapshots() { waitState.snapshots.clear(); }

// Searches the recorded waits, not the present screen. Call forgetSnapshots first to ask about
// later waits alone.
bool EditorTest::shown(std::string_view text) {
    for (const Snapshot& s : waitState.snapshots)
        if (s.contains(text)) return true;
    return false;
}

bool EditorTest::shownMessage(int number) { return shown(messageText(number)); }

Snapshot EditorTest::screen() {
    Snapshot s;
    for (int r = 1; r <= headlessScreenRows(); ++r) s.rows.push_back(headlessScreenRow(r));
    s.cursorRow = headlessCursorRow();
    s.cursorColumn = headlessCursorColumn();
    s.cursorShape = headlessCursorShape();
    return s;
}

std::string EditorTest::row(int r) { return headlessScreenRow(r); }

uint8_t EditorTest::attributeAt(int r, int column) { return headlessAttribute(r, column); }

// A direct call bypasses the dispatcher, so without this an Esc or failure from one command would
// still be set when the next one runs.
void EditorTest::nextCommand() {
    editor.escPressed = false;
    editor.commandFailed = false;
    editor.longOperation = false;
}

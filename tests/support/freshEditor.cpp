/*
 * Offers a headless editor as free functions, for tests that do not derive from a fixture. start
 * resets the global state and installs answerWait, which records the screen at each wait and then
 * sends the next queued reply, or Esc when none is left. Tests call start first, queue replies,
 * run editor functions and then look through the recorded screens; stop takes the hook away again.
 */
#include "support/freshEditor.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "command/editorState.h"
#include "command/messages.h"
#include "command/startup.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"

using namespace meridox;

namespace freshEditor {

namespace {

// Screens are stored as one string each, in the order of the waits. Both lists outlive stop and
// are cleared by the next start.
std::vector<std::string> screens;
std::vector<std::string> queuedReplies;

// The screen is taken before the keys are pushed, so it shows the prompt and not its answer. Esc
// as the fallback lets a message box close without a queued reply.
void answerWait() {
    screens.push_back(screenText());
    if (!queuedReplies.empty()) {
        headlessPushKeys(queuedReplies.front());
        queuedReplies.erase(queuedReplies.begin());
    } else {
        headlessPushKeys("\x1b");
    }
}

// Settings are read from the home directory at start: tests that do not
// name one get an empty folder of their own, never the build folder.
void ensureHome() {
    if (std::getenv("MERIDOX_HOME")) return;
    static std::string home = [] {
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer. The
        // result points into pattern and is copied into a string before pattern goes away.
        std::string pattern = (std::filesystem::temp_directory_path() / "meridox-home-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    setenv("MERIDOX_HOME", home.c_str(), 1);
}

}  // namespace

void start(int rows, bool colour) {
    resetEditorState();
    heapReset();
    headlessReset(rows, colour);
    screens.clear();
    queuedReplies.clear();
    headlessSetIdleHook(answerWait);
    // Must precede initialiseSubsystems, which reads the settings from the home folder.
    ensureHome();
    initialiseSubsystems();
    createFirstWindow();
    windows.windowCount = 1;
}

// Leaves the recorded screens and unused replies alone, so they can still be examined afterwards.
void stop() {
    resetEditorState();
    heapReset();
    headlessSetIdleHook(nullptr);
}

// Replaces whatever is still queued; addReply is the one that appends.
void replies(std::vector<std::string> keys) { queuedReplies = std::move(keys); }
void addReply(std::string keys) { queuedReplies.push_back(std::move(keys)); }
const std::vector<std::string>& screensAtWait() { return screens; }
void forgetScreens() { screens.clear(); }
int waits() { return int(screens.size()); }

// Covers the screens at waits, not the present one. Rows are joined by line breaks, so a text
// split over two rows does not match.
bool shown(std::string_view text) {
    for (const auto& s : screens)
        if (s.find(text) != std::string::npos) return true;
    return false;
}

bool shownMessage(int number) { return shown(messageText(number)); }

std::string screenText() {
    std::string all;
    for (int r = 1; r <= headlessScreenRows(); ++r) all += headlessScreenRow(r) + "\n";
    return all;
}

void nextCommand() {
    editor.escPressed = false;
    editor.commandFailed = false;
    editor.longOperation = false;
}

Line* setText(Window* w, const std::vector<std::string>& lines, bool exact) {
    // Read before discardText, since the loop below uses it to find the windows that shared the
    // old text.
    const int id = w->textId;
    discardText(w);
    // Applies to the lines made in this call and is switched off below, so later allocations are
    // unaffected.
    lineStore.exactAllocation = exact;
    Line* first = nullptr;
    Line* previous = nullptr;
    for (const std::string& s : lines) {
        Line* l = createLine(int(s.size()));
        std::memcpy(l->text + 1, s.data(), s.size());
        if (previous) insertLineAfter(previous, l);
        else first = l;
        previous = l;
    }
    // An empty list still gives a text of one line, because a window needs a line to stand on.
    if (!first) first = createLine(1);
    lineStore.exactAllocation = false;
    forEachWindow([&](Window* other) {
        // Windows sharing the text must move to the new lines as well, or their pointers would
        // lead into the discarded ones.
        if (other != w && other->textId != id) return;
        other->topLine = other->currentLine = first;
        other->cursorRow = 1;
        other->cursorColumn = 1;
        other->lineNumber = 1;
    });
    if (windows.windowCount == 0) windows.windowCount = 1;
    return first;
}

std::string lineText(const Line* l) {
    return std::string(reinterpret_cast<const char*>(&l->text[1]), size_t(lineLength(l)));
}

std::vector<std::string> textOf(const Window* w) {
    std::vector<std::string> out;
    for (const Line* l = firstLineOf(w); l; l = l->next) out.push_back(lineText(l));
    return out;
}

// Line numbers start at 1; a number past the end gives null, so cursorTo needs a line that exists.
Line* lineAt(const Window* w, int n) {
    Line* l = firstLineOf(w);
    for (int i = 1; l && i < n; ++i) l = l->next;
    return l;
}

int numberOf(const Window* w, const Line* line) {
    int n = 1;
    for (const Line* l = firstLineOf(w); l; l = l->next, ++n)
        if (l == line) return n;
    return 0;
}

void cursorTo(Window* w, int n, int column) {
    w->currentLine = lineAt(w, n);
    w->lineNumber = n;
    // Comes after the current line and its number are set, because the cursor row is brought into
    // step with them.
    syncCursorRow(w);
    w->cursorColumn = column;
}

void plainSettings(Window* w) {
    w->leftMargin = w->permanentLeftMargin = 1;
    w->rightMargin = 78;
    w->wordWrap = false;
    w->autoIndent = false;
    w->justify = false;
    w->compressSpaces = false;
}

// With 1000 bytes in use and 64 asked for, the limit is 1064 plus the reserve. Later allocations
// use up those 64, so set up the texts first.
void leaveHeap(uint64_t bytes) { heapSetLimit(heapUsed() + NormalHeapReserve + bytes); }

}  // namespace freshEditor

// libFuzzer target: any file loaded or inserted as a text, in every kind
// (DOS and Unix line ends, code page 437 and UTF-8, WordStar mode, tabs
// expanded), then saved and loaded again.
//   input: one byte of modes, then the file's bytes
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "command/editorState.h"
#include "config/settings.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/fileCommands.h"
#include "files/textReader.h"
#include "files/textWriter.h"
#include "tests/fuzz/fuzzSupport.h"
#include "tests/support/editorTest.h"

using namespace meridox;

namespace {

void checkText(const Window* w) {
    const Line* first = w->topLine;
    while (first->prev) first = first->prev;
    bool currentSeen = false;
    for (const Line* l = first; l; l = l->next) {
        fuzzCheck(l->capacity >= 1 && l->capacity <= MaxLineCells, "a line holds 1 to 999 cells");
        fuzzCheck(lineLength(l) <= l->capacity, "the length within the buffer");
        if (l->next) fuzzCheck(l->next->prev == l, "the lines are linked both ways");
        currentSeen = currentSeen || l == w->currentLine;
    }
    fuzzCheck(currentSeen, "the cursor on a line of the text");
}

void startWith(Window* w, const std::vector<std::string>& lines) {
    EditorTest::setText(w, lines);
    w->fileName = "NONAME";
    w->modified = false;
    w->incomplete = false;
    EditorTest::nextCommand();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    settings.readTabsAsSpaces = (mode & 1) != 0;
    settings.readWordStarFormat = (mode & 2) != 0;
    settings.writeSpacesAsTabs = (mode & 4) != 0;
    const bool insert = (mode & 8) != 0;
    settings.tabWidth = 1 + (mode >> 4);
    const std::string path = writeFuzzFile("text.txt", std::span(data + 1, size - 1));
    fuzzReplies("");

    Window* w = windows.currentWindow;
    // A load goes into a fresh empty text, as the file commands give it.
    startWith(w, insert ? std::vector<std::string>{"abcd", "efgh"} : std::vector<std::string>{""});
    if (insert) {
        EditorTest::cursorTo(w, 1, 3);
        readTextFile(path, true);
    } else {
        loadFile(path);
    }
    checkText(w);
    const std::vector<std::string> loaded = EditorTest::text(w);
    const TextKind kind = kindOf(w);
    // Only a load that changed nothing is known to come back as it was.
    const bool asItCame = !w->incomplete && !w->changedByLoad;

    // Any text can be written; written back and read again, one that the
    // load did not change comes back as it was.
    EditorTest::nextCommand();
    const std::string copy = fuzzFolder() + "copy.txt";
    const bool written = writeWholeText(copy, w->topLine, kind, false, true, false);
    fuzzCheck(written, "a loaded text can be written");
    if (insert || !asItCame || mode & 7) return 0;
    startWith(w, {""});
    loadFile(copy);
    checkText(w);
    std::vector<std::string> again = EditorTest::text(w);
    fuzzCheck(again == loaded, "a saved text loads back as it was");
    return 0;
}

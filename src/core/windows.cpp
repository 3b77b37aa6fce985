/*
 * Keeps a fixed set of window records that move between a pool of spare ones and a circular,
 * doubly linked ring of open windows. Windows with the same textId show one shared chain of lines,
 * so a name or a modified mark spreads to all of them, and removing a window frees the chain only
 * when no other window shows it. Zooming enlarges one window in place and sets its former rows
 * aside. The pool must be built before the first window is made, since newWindow returns null when
 * it finds no spare record.
 */
#include "core/windows.h"

#include <algorithm>

#include "command/editorState.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/block.h"
#include "core/corrections.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/textKind.h"
#include "screen/prompts.h"
#include "screen/video.h"

namespace meridox {

WindowState windows;

namespace {

constexpr int TextIdLimit = 32767;

// Runs backwards so that records[0] ends at the head and is handed out first. The pool is linked
// through next alone.
void buildPool() {
    windows.freeWindows = nullptr;
    for (int i = WindowRecords - 1; i >= 0; --i) {
        Window& w = windows.records[size_t(i)];
        w.next = windows.freeWindows;
        w.prev = nullptr;
        windows.freeWindows = &w;
    }
}

bool textIdInUse(int id) {
    bool used = false;
    forEachWindow([&](Window* w) {
        if (w->topLine && w->textId == id) used = true;
    });
    return used;
}

// The counter wraps after 32767 texts; a text that has stayed open that
// long must not get a twin, or closing one would free the other's lines.
int nextTextId() {
    for (int tries = 0; tries < TextIdLimit; ++tries) {
        // The remainder keeps ids within 0 to 32766: 32766 is followed by 0, and the first id
        // after a reset is 1.
        windows.textIdCounter = (windows.textIdCounter + 1) % TextIdLimit;
        if (!textIdInUse(windows.textIdCounter)) break;
    }
    return windows.textIdCounter;
}

int lastWindowRow() { return video.screenRows; }

int rowsOf(const Window* w) { return w->bottomRow - w->topRow + 1; }

Window* takeFreeRecord() {
    Window* w = windows.freeWindows;
    if (w) windows.freeWindows = w->next;
    return w;
}

void returnToPool(Window* w) {
    w->prev = nullptr;
    w->topLine = w->currentLine = nullptr;
    w->next = windows.freeWindows;
    windows.freeWindows = w;
}

// While one is zoomed, the window that fills the screen.
Window* zoomedWindow() {
    Window* found = nullptr;
    forEachWindow([&](Window* w) {
        if (!found && w->visible) found = w;
    });
    return found ? found : windows.currentWindow;
}

}  // namespace

void setCurrentWindow(Window* w) {
    windows.currentWindow = w;
    editor.screenDirty = true;
    editor.cursorDirty = true;
}

void initialiseWindows() {
    buildPool();
    for (Window& w : windows.records) {
        registerLineReference(&w.paginationResume);
        registerLineReference(&w.tempMarginLine);
    }
}

void resetWindowState() {
    // Each text once; the other windows on it only lose their pointers.
    forEachWindow([](Window* w) {
        if (w->topLine) discardText(w);
    });
    // The texts must be freed by now, because this wipes the links and line pointers that lead to
    // them. The records stay in place, so the addresses registered at start-up remain valid.
    for (Window& w : windows.records) w = Window{};
    windows.firstWindow = windows.currentWindow = nullptr;
    windows.windowCount = 0;
    windows.zoomed = false;
    windows.zoomSavedTopRow = windows.zoomSavedBottomRow = 0;
    windows.textIdCounter = 0;
    buildPool();
}

// Returns false before touching the window when no line can be made. The old topLine is
// overwritten, not freed, so a text shown nowhere else must be discarded first.
bool giveNewText(Window* window) {
    Line* line = createLine(1);
    if (!line) return false;
    line->next = line->prev = nullptr;
    window->topLine = window->currentLine = line;
    window->cursorRow = 1;
    window->cursorColumn = 1;
    window->textId = nextTextId();
    giveNewTextKind(window);
    window->incomplete = false;
    window->changedByLoad = false;
    window->loadedFile = FileStamp{};
    return true;
}

void applyWindowDefaults(Window* window) {
    const WindowDefaults& d = settings.windowDefaults;
    window->insertMode = d.insertMode;
    window->autoIndent = d.autoIndent;
    window->wordWrap = d.wordWrap;
    window->showTabLine = d.showTabLine;
    window->justify = d.justify;
    window->showPageBreaks = d.showPageBreaks;
    window->showFonts = d.showFonts;
    window->fixedTabs = d.fixedTabs;
    window->compressSpaces = d.compressSpaces;
    window->permanentLeftMargin = d.permanentLeftMargin;
    window->rightMargin = d.rightMargin;
    window->pageLength = d.pageLength;
    window->topBlankLines = d.topBlankLines;
    window->bottomBlankLines = d.bottomBlankLines;

    window->fileName = "NONAME";
    window->modified = false;
    window->visible = true;
    window->lineNumber = 1;
    window->cursorPerMille = 0;
    window->totalLines = 0;
    window->totalBytes = 0;
    window->totalPages = 0;
    window->paginationDone = false;
    window->paginationResume = nullptr;
    window->pageLengthInUse = window->topBlankInUse = window->bottomBlankInUse = 0;
    window->resumeLineInPage = 0;
    window->gutterWidth = window->showPageBreaks ? 1 : 0;
    window->leftColumn = 1;
    for (int i = 1; i <= TabStopCount; ++i) {
        // Stops lie one column past each multiple of the width: width 8 gives 9, 17, 25. One
        // beyond MaxLineCells is stored as 0.
        const int stop = i * settings.tabWidth + 1;
        window->tabStops[size_t(i - 1)] = stop > MaxLineCells ? 0 : stop;
    }
    window->leftMargin = window->permanentLeftMargin;
    window->tempMarginLine = nullptr;
}

void updateFirstTextRow(Window* window) {
    window->firstTextRow = window->topRow + 1 + (window->showTabLine ? 1 : 0);
    // A shorter text area (the tab line switched on) must still hold the cursor.
    keepCursorInWindow(window);
}

Window* newWindow(int topRow, int height, int cursorRow, int cursorColumn, std::string_view name) {
    Window* w = windows.freeWindows;
    if (!w) return nullptr;
    // The record is still at the head of the pool, so a failure here leaves the pool as it was.
    // takeFreeRecord must run before next is cleared, because it reads next to find the new head.
    if (!giveNewText(w)) return nullptr;
    takeFreeRecord();
    applyWindowDefaults(w);
    w->next = w->prev = nullptr;
    w->fileName = std::string(name);
    w->topRow = topRow;
    w->bottomRow = topRow + height - 1;
    w->cursorRow = cursorRow;
    w->cursorColumn = cursorColumn;
    w->firstTextRow = w->topRow + 1 + (w->showTabLine ? 1 : 0);
    return w;
}

void resetWindow(Window* window) {
    applyWindowDefaults(window);
    // A window always holds a text; the one just discarded left room for
    // this single line, so it may dip into the reserve.
    const int reserve = lineStore.heapReserve;
    lineStore.heapReserve = 0;
    const bool created = giveNewText(window);
    lineStore.heapReserve = reserve;
    if (!created) window->topLine = window->currentLine = nullptr;
    window->firstTextRow = window->topRow + 1 + (window->showTabLine ? 1 : 0);
    window->currentLine = window->topLine;
    window->cursorColumn = 1;
    window->cursorRow = 1;
    window->lineNumber = 1;
}

void discardText(Window* window) {
    Line* top = window->topLine;
    if (!top) return;
    const int id = window->textId;
    // No window may keep pointing into the freed lines.
    forEachWindow([&](Window* w) {
        if (w->textId == id) w->topLine = w->currentLine = nullptr;
    });
    window->topLine = window->currentLine = nullptr;

    // topLine may stand in the middle of a scrolled text, so the walk goes back to the first line
    // before freeing.
    Line* line = top;
    while (line->prev) line = line->prev;
    // Block ends and markers in the text are cleared with its lines.
    const bool beginSet = block.blockBegin.line, endSet = block.blockEnd.line;
    freeLines(line);
    // An end that was set before freeLines and is null now lay in this text. Losing either end
    // drops the whole block.
    const bool blockEndInText = (beginSet && !block.blockBegin.line) || (endSet && !block.blockEnd.line);
    if (blockEndInText) {
        block.blockBegin.clear();
        block.blockEnd.clear();
        block.blockHidden = true;
        clearBlockFlags();
    }
    editor.screenDirty = true;
}

bool textShownElsewhere(const Window* window) {
    bool shown = false;
    forEachWindow([&](Window* w) {
        if (w != window && w->textId == window->textId && w->topLine) shown = true;
    });
    return shown;
}

// The ring has no end, so a large index wraps round: with three windows, 4 gives the first again.
// Null comes back only when no window is open.
Window* windowAt(int index) {
    Window* w = windows.firstWindow;
    for (int i = 1; w && i < index; ++i) w = w->next;
    return w;
}

// The limit on the count ends the search if currentWindow is not in the ring; the result is then
// 1.
int indexOfCurrent() {
    Window* w = windows.firstWindow;
    if (!w) return 1;
    for (int i = 1; i <= WindowRecords; ++i) {
        if (w == windows.currentWindow) return i;
        w = w->next;
    }
    return 1;
}

void toggleZoom(bool refitAll) {
    if (!windows.currentWindow) return;
    if (!windows.zoomed) {
        Window* w = windows.currentWindow;
        windows.zoomSavedTopRow = w->topRow;
        windows.zoomSavedBottomRow = w->bottomRow;
        w->topRow = video.firstWindowRow;
        w->bottomRow = lastWindowRow();
        updateFirstTextRow(w);
        forEachWindow([](Window* o) { o->visible = false; });
        w->visible = true;
        windows.zoomed = true;
    } else {
        // The zoomed window is recognised by being the visible one, so it must be found before all
        // windows are made visible again.
        Window* w = zoomedWindow();
        w->topRow = windows.zoomSavedTopRow;
        w->bottomRow = windows.zoomSavedBottomRow;
        w->firstTextRow = w->topRow + 1 + (w->showTabLine ? 1 : 0);
        // The window that was large must hold its cursor again even when
        // the others are not refitted.
        keepCursorInWindow(w);
        if (refitAll) forEachWindow([](Window* o) { keepCursorInWindow(o); });
        forEachWindow([](Window* o) { o->visible = true; });
        windows.zoomed = false;
    }
    editor.screenDirty = true;
    editor.cursorDirty = true;
}

void makeWindowCurrent(int index) {
    Window* target = windowAt(index);
    if (!target) return;
    // There is one pair of saved rows, so the old window must get its own back before zooming the
    // target overwrites them.
    if (windows.zoomed && target != windows.currentWindow) {
        toggleZoom(false);
        setCurrentWindow(target);
        toggleZoom(false);
    } else {
        setCurrentWindow(target);
    }
    keepCursorInWindow(target);
}

bool splitWindow(int index) {
    Window* w = windowAt(index);
    if (!w) return false;
    // Rounds down, so the upper window keeps the odd row: 11 rows become 6 and 5. Splitting needs
    // at least 6 rows, as 5 would give h = 2.
    const int h = rowsOf(w) / 2;
    if (h <= 2) {
        showMessage(Msg::WindowTooSmall);
        return false;
    }
    Window* n = newWindow(w->bottomRow - h + 1, h, 1, 1, "NONAME");
    if (!n) return false;
    w->bottomRow -= h;
    keepCursorInWindow(w);
    n->prev = w;
    n->next = w->next;
    // The old successor is reached through w->next, so it is relinked before that pointer changes.
    // For a lone window the successor is w itself, which ends with n on both sides.
    w->next->prev = n;
    w->next = n;
    editor.screenDirty = true;
    return true;
}

// The next window grows upwards when the first one goes; otherwise the previous one grows
// downwards. This relies on the ring following the order on the screen. The last remaining window
// is never removed.
void removeWindow(int index) {
    Window* w = windowAt(index);
    if (!w || w->next == w) return;
    if (w == windows.firstWindow) {
        Window* first = w->next;
        windows.firstWindow = first;
        if (w == windows.currentWindow) setCurrentWindow(first);
        first->topRow = w->topRow;
        updateFirstTextRow(first);
    } else {
        Window* p = w->prev;
        if (w == windows.currentWindow) setCurrentWindow(p);
        p->bottomRow = w->bottomRow;
    }
    if (!textShownElsewhere(w)) discardText(w);
    w->prev->next = w->next;
    w->next->prev = w->prev;
    returnToPool(w);
    editor.screenDirty = true;
}

void renameText(std::string_view name) {
    Window* current = windows.currentWindow;
    if (!current) return;
    const int id = current->textId;
    forEachWindow([&](Window* w) {
        if (w->textId == id) w->fileName = std::string(name);
    });
    editor.screenDirty = true;
}

// Works one way: a set mark spreads to the other windows on the text, and none is cleared.
void propagateModified() {
    Window* current = windows.currentWindow;
    if (!current || !current->modified) return;
    forEachWindow([&](Window* w) {
        if (w->textId == current->textId && !w->modified) {
            w->modified = true;
            editor.screenDirty = true;
        }
    });
}

void createFirstWindow() {
    const int top = video.firstWindowRow;
    const int height = lastWindowRow() - top + 1;
    // The very first line may use the reserve: without it there is no editor.
    const int reserve = lineStore.heapReserve;
    lineStore.heapReserve = 0;
    Window* w = newWindow(top, height, 1, 1, "NONAME");
    lineStore.heapReserve = reserve;
    if (!w) return;
    // A lone window is its own neighbour, which is how removeWindow recognises the last one. The
    // ring must stand before toggleZoom, which walks it.
    w->next = w->prev = w;
    windows.firstWindow = windows.currentWindow = w;
    windows.zoomed = false;
    windows.windowCount = 0;
    editor.screenDirty = true;
    editor.cursorDirty = true;
    if (settings.zoomNewWindows) toggleZoom(false);
}

}  // namespace meridox

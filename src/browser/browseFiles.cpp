/*
 * Runs the directory browser as a loop over a saved screen. browseFiles saves screen and cursor,
 * fills a BrowserState from the mask and passes it to runKeyLoop, which feeds keys and mouse
 * events to handleKey until a handler sets done and a status. The handlers share that one state,
 * which lives for a single call. initBrowser has to run first for the file-name prompts, since it
 * stores browseForPrompt in fileState.
 */
#include "browser/browseFiles.h"

#include "browser/browserBoxes.h"
#include "browser/browserDisplay.h"
#include "browser/browserMoves.h"
#include "browser/directoryListing.h"
#include "browser/screenToolkit.h"
#include "browser/toolkitKeys.h"
#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "core/lineStore.h"
#include "files/textFiles.h"
#include "platform/dosFiles.h"
#include "platform/host.h"
#include "platform/keyCodes.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"

namespace meridox {

namespace {

constexpr int BrowserMouseThreshold = 3;
// Two bytes for each of 80 cells: a screen of 25 rows needs 25 * 160 = 4000 bytes.
constexpr uint64_t ScreenCopyBytesPerRow = 160;

// The mouse reports while the browser is open, and only then.
struct MouseWhileBrowsing {
    MouseWhileBrowsing() { mouseReporting(true); }
    ~MouseWhileBrowsing() { mouseReporting(false); }
    // Not copyable, since the destructor of a copy would switch reporting off while the browser
    // still runs.
    MouseWhileBrowsing(const MouseWhileBrowsing&) = delete;
    MouseWhileBrowsing& operator=(const MouseWhileBrowsing&) = delete;
};

void chooseCurrent(BrowserState& s) {
    if (entryCount(s) == 0) return;
    s.chosenName = s.browsePath + entryAt(s, s.current).fileName;
    s.status = BrowseStatus::Chosen;
    s.done = true;
}

void sortBy(BrowserState& s, int key) {
    // Asking for the order already in force changes nothing, so the highlight stays; sortAndShow
    // would move it to the first entry.
    if (s.sortKey == key) return;
    s.sortKey = key;
    sortAndShow(s);
}

void toParent(BrowserState& s) {
    // browsePath ends in a slash, so the search starts before that one: for "/home/user/" it
    // starts at index 9, finds the slash at 5 and leaves "/home/". The root, one character long,
    // has no parent.
    if (s.browsePath.size() <= 1) return;
    const size_t slash = s.browsePath.rfind('/', s.browsePath.size() - 2);
    s.browsePath.erase(slash + 1);
    showListing(s);
}

// Space is left out because handleKey uses it to change the view. The upper limit keeps the key
// within the one char that nameBox makes of it.
bool isNameCharacter(int key) { return key > KeySpace && key <= 0xFF && key != KeyCtrlBackspace; }

// Keys that move the highlight; false for any other.
bool moveKey(BrowserState& s, int key) {
    switch (key) {
    case toolkitKey(ScanUp):
    case MouseUp: moveUp(s); break;
    case toolkitKey(ScanDown):
    case MouseDown: moveDown(s); break;
    case MouseLeft: mouseLeft(s); break;
    case MouseRight: mouseRight(s); break;
    case toolkitKey(ScanLeft): moveLeft(s); break;
    case toolkitKey(ScanRight): moveRight(s); break;
    case toolkitKey(ScanHome): moveHome(s); break;
    case toolkitKey(ScanEnd): moveEnd(s); break;
    case toolkitKey(ScanPgUp): pageUp(s); break;
    case toolkitKey(ScanPgDn): pageDown(s); break;
    case toolkitKey(ScanCtrlHome): moveToFirst(s); break;
    case toolkitKey(ScanCtrlEnd): moveToLast(s); break;
    case MouseClick: selectAt(s, toolkit.clickColumn, toolkit.clickRow); break;
    default: return false;
    }
    // Reached only after one of the cases above; the default case returns earlier, so other keys
    // cause no redraw here.
    drawPage(s);
    return true;
}

void handleKey(BrowserState& s, int key) {
    if (moveKey(s, key)) return;
    switch (key) {
    case KeyEnter: chooseCurrent(s); break;
    case MouseLeftButton:
        // Chooses only if selectAt reports a hit; MouseClick, handled in moveKey, just moves the
        // highlight.
        if (selectAt(s, toolkit.clickColumn, toolkit.clickRow)) chooseCurrent(s);
        break;
    case KeyEsc:
    case MouseRightButton:
        s.status = BrowseStatus::Escaped;
        s.done = true;
        break;
    case KeySpace: toggleView(s); break;
    case toolkitKey(ScanAltD): sortBy(s, SortDos); break;
    case toolkitKey(ScanAltN): sortBy(s, SortName); break;
    case toolkitKey(ScanAltE): sortBy(s, SortExtension); break;
    case toolkitKey(ScanAltS): sortBy(s, SortSize); break;
    case toolkitKey(ScanAltT): sortBy(s, SortTime); break;
    case toolkitKey(ScanAltO):
        s.ascending = !s.ascending;
        // The entries are not sorted again here: only the direction flips, and the view returns to
        // the first entry.
        s.current = s.firstShown = 1;
        drawPage(s);
        break;
    case toolkitKey(ScanAltZ): toggleZoom(s); break;
    case toolkitKey(ScanAltC): directoryBox(s); break;
    case toolkitKey(ScanAltB): toParent(s); break;
    case toolkitKey(ScanF1): helpBox(s); break;
    default:
        if (isNameCharacter(key)) nameBox(s, key);
        break;
    }
}

void runKeyLoop(BrowserState& s) {
    while (!s.done) {
        // An empty list has nothing to highlight, so no key reaches handleKey. nameBox either ends
        // the browser or lists again, and the loop then checks the new list.
        if (entryCount(s) == 0) {
            nameBox(s, 0);
            continue;
        }
        handleKey(s, readKeyOrMouse());
    }
}

// The browser as the file-name prompts use it: the chosen name, or "" to
// ask again.
std::string browseForPrompt(std::string_view mask) {
    const BrowseResult result = browseFiles(mask);
    if (result.status == BrowseStatus::NoMemory) showMessage(Msg::NoMemory);
    if (result.status == BrowseStatus::NoDirectory) showMessage(Msg::PathNotFound);
    return result.chosenName;
}

}  // namespace

BrowseResult browseFiles(std::string_view mask) {
    // Comes first because the memory check multiplies the row count.
    refreshToolkitRows();
    if (!enoughMemory(uint64_t(toolkit.screenRows) * ScreenCopyBytesPerRow, 0)) return {{}, BrowseStatus::NoMemory};
    ScopedValue noAbortKey(editor.longOperation, false);
    MouseWhileBrowsing mouseOn;
    BrowserState s;
    // Saved before anything is drawn; redrawBrowser also puts this copy back before each new
    // layout.
    s.screenUnder = saveScreen();
    const SavedCursor cursor = saveCursor();
    toolkitHideCursor();
    if (dosGetCurrentDirectory(s.startDirectory) != DosOk) {
        s.status = BrowseStatus::NoDirectory;
        s.done = true;
    } else {
        splitMask(s, mask);
        computeLayout(s);
        showListing(s);
        if (s.outOfMemory) {
            // With done set, runKeyLoop returns without reading a key.
            s.status = BrowseStatus::NoMemory;
            s.done = true;
        }
        runKeyLoop(s);
    }
    restoreScreen(s.screenUnder);
    restoreCursor(cursor);
    return {s.status == BrowseStatus::Chosen ? s.chosenName : std::string(), s.status};
}

void initBrowser() {
    initToolkit();
    toolkit.mouseThreshold = BrowserMouseThreshold;
    fileState.browseDirectory = browseForPrompt;
}

}  // namespace meridox

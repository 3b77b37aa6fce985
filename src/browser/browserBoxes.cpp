/*
 * Asks for names and directories, and shows the key help, in boxes over the browser window. Each
 * box saves the screen beneath it and puts it back, so the window needs no redraw unless an answer
 * brings a new listing. Typed answers come from askInBox, are made complete by resolveAnswer, and
 * end either in a fresh listing or in a chosen name with done set, which stops the browser's key
 * loop.
 */
#include "browser/browserBoxes.h"

#include <array>

#include "browser/browserDisplay.h"
#include "browser/directoryListing.h"
#include "browser/inputField.h"
#include "browser/screenToolkit.h"
#include "browser/toolkitKeys.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/keyCodes.h"

namespace meridox {

namespace {

constexpr int BoxWidth = 54;
constexpr int HelpHeight = 13;
constexpr int DoubleLine = 2, SingleLine = 1;
constexpr int Blink = 128;
// A host path may be long; the field scrolls.
constexpr int MaxAnswer = 4096;
constexpr int ToneHertz = 800, ToneMs = 200;

// The column the boxes start at.
int boxLeft(const BrowserState& s) { return s.left > 25 ? 11 : s.left; }

// The box with its field; the answer, or "" after Esc. The screen under it
// comes back.
std::string askInBox(const BrowserState& s, std::string_view title, std::string answer) {
    const BrowserColours c = browserColours();
    const int x = boxLeft(s);
    const SavedScreen under = saveScreen();
    drawBoxCleared(x, s.top, x + BoxWidth, s.top + 2, c.frameFg, c.frameBg, DoubleLine);
    writeCentred(x, x + BoxWidth, s.top, c.frameFg, c.frameBg, title);
    // The field fills the 53 columns between the frame sides; the returned key serves only to
    // recognise Esc.
    const int key = inputField(x + 1, s.top + 1, BoxWidth - 1, answer, MaxAnswer);
    restoreScreen(under);
    toolkitHideCursor();
    // Esc and an emptied field look the same to the callers: both mean no answer.
    return key == KeyEsc ? std::string() : answer;
}

// splitMask replaces browsePath and fileMask, so a caller that may have to go back must copy them
// first.
void listAgain(BrowserState& s, const std::string& mask) {
    splitMask(s, mask);
    showListing(s);
}

// The name need not be in the listing; it is not looked up here.
void choose(BrowserState& s, const std::string& name) {
    s.chosenName = name;
    s.status = BrowseStatus::Chosen;
    s.done = true;
}

}  // namespace

void nameBox(BrowserState& s, int first) {
    const bool emptyList = first == 0;
    const std::string_view title =
        emptyList ? "  Keine Dateien - Dateiname angeben  " : "  Dateiname angeben (oder Esc)  ";
    // Repeats only when an empty list gets a name with a slash; the field then starts empty again.
    for (;;) {
        const std::string answer = askInBox(s, title, emptyList ? std::string() : std::string(1, char(first)));
        if (answer.empty()) {
            if (emptyList) {
                s.status = BrowseStatus::NoFiles;
                s.done = true;
            }
            return;
        }
        // Tested before the slash check, so an answer that asks for a listing may contain a path
        // even from an empty list.
        if (asksForListing(s, answer)) {
            listAgain(s, resolveAnswer(s, answer));
            return;
        }
        // From an empty list only a plain name in the directory is taken.
        if (emptyList && answer.find('/') != std::string::npos) continue;
        choose(s, resolveAnswer(s, answer));
        return;
    }
}

void directoryBox(BrowserState& s) {
    const std::string answer = askInBox(s, "  Verzeichnis der Dateien  ", s.browsePath + s.fileMask);
    if (answer.empty()) return;
    const std::string oldPath = s.browsePath, oldMask = s.fileMask;
    listAgain(s, resolveAnswer(s, answer));
    if (entryCount(s) > 0) return;
    soundTone(ToneHertz, ToneMs);
    s.browsePath = oldPath;
    s.fileMask = oldMask;
    // The failed attempt released the old entries, so the directory is read once more and the
    // highlight returns to the first entry.
    showListing(s);
}

void helpBox(const BrowserState& s) {
    const BrowserColours c = browserColours();
    const int x = boxLeft(s);
    // The box takes 14 rows, b to b + 13. With 25 screen rows and a top of 12, 12 + 14 = 26 is too
    // many, so b becomes 11 / 2 - 1 = 4.
    const int b = s.top + 14 > toolkit.screenRows ? (toolkit.screenRows - 14) / 2 - 1 : s.top;
    const SavedScreen under = saveScreen();
    drawBoxCleared(x, b, x + BoxWidth, b + HelpHeight, c.frameFg, c.frameBg, SingleLine);
    writeCentred(x, x + BoxWidth, b, c.frameFg + Blink, c.frameBg, " beliebige Taste ... ");
    struct Line {
        int row;
        std::string_view key, text;
    };
    // Rows count from the box's top edge; 8 and 10 stay blank between the groups, and 12 is the
    // last row above the bottom frame.
    static constexpr std::array<Line, 9> Lines = {{
        {2, "Alt-D", "Sortieren in DOS-Folge"},
        {3, "Alt-N", "Alphabetisch Sortieren nach Name"},
        {4, "Alt-E", "Alphabetisch Sortieren nach Endung"},
        {5, "Alt-S", "Sortieren nach Größe der Datei"_cp},
        {6, "Alt-T", "Sortieren nach Datum/Zeit"},
        {7, "Alt-O", "Sortieren in auf- oder absteigender Folge"},
        {9, "Alt-Z", "Zoomen des Fensters"},
        {11, "Alt-C", "neues Laufwerk/Verzeichnis"},
        {12, "Alt-B", "zurück zum Oberverzeichnis"_cp},
    }};
    for (const Line& l : Lines) {
        fastWriteAttr(x + 3, b + l.row, makeAttr(c.keyFg, c.keyBg), l.key);
        fastWriteAttr(x + 10, b + l.row, makeAttr(c.frameFg, c.frameBg), l.text);
    }
    static constexpr std::array<std::string_view, 5> KeyNames = {" DOS", " NAME", " ENDUNG", " GRÖSSE"_cp, " ZEIT"};
    // sortKey counts from 1: 1 shows DOS, 5 shows ZEIT. KeyNames has to keep the order of the sort
    // constants.
    std::string state = " Aktuell: " + std::string(KeyNames[size_t(s.sortKey - 1)]);
    state += s.ascending ? " in AUFSTEIGENDER Folge" : " in ABSTEIGENDER Folge";
    state += s.zoomed ? " (Gezoomt) " : " (normal) ";
    writeCentred(x, x + BoxWidth, b + HelpHeight, c.keyFg, c.keyBg, state);
    // The key is read and dropped, so it does not also act in the browser.
    readKeyOrMouse();
    restoreScreen(under);
}

}  // namespace meridox

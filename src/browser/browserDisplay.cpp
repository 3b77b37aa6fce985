/*
 * Draws the browser window and converts between entry numbers and screen cells. showListing is the
 * full path: it releases the old entries, reads the directory, fits the layout to the longest name
 * and redraws, while sortAndShow and drawPage refresh only the list area. computeLayout sets the
 * frame coordinates and drawPage sets lastShown; entryAtCell relies on both, so a cell can be
 * looked up only once a page is drawn. Entries are numbered from 1, and 0 means no entry.
 */
#include "browser/browserDisplay.h"

#include <algorithm>
#include <array>

#include "browser/directoryListing.h"
#include "browser/screenToolkit.h"
#include "browser/toolkitStrings.h"
#include "platform/cp437.h"
#include "platform/dosFind.h"
#include "platform/host.h"
#include "search/strings.h"

namespace meridox {

namespace {

constexpr int Blink = 128;
constexpr int InfoRows = 4;
constexpr std::string_view EnterSymbol = "\x11\xD9";
constexpr char PathCutMark = '\x11';  // "◄": the start of the path is left out
constexpr char LeftTee = '\xC3', RightTee = '\xB4';
constexpr int SingleLine = 1;
constexpr int SizeColumns = 8;
constexpr std::array<std::string_view, 12> MonthNames = {"Jan ", "Feb ", "Mär "_cp, "Apr ", "Mai ", "Jun ",
                                                         "Jul ", "Aug ", "Sep ",    "Okt ", "Nov ", "Dez "};

// In the detailed view one entry takes the whole width between the frame sides.
int cellWidth(const BrowserState& s) { return s.detailView ? s.right - s.left - 1 : GridCellWidth; }
// computeLayout sets listTop equal to top when the screen is too low for the info rows; that
// equality is the only sign of it.
bool hasInfoArea(const BrowserState& s) { return s.listTop > s.top; }

std::string twoDigits(int n) { return fitRightAligned(std::to_string(n), 2, '0'); }

std::string dateAndTime(const FileTime& t) {
    const std::string year = t.year >= 0 && t.year <= 9999 ? fitRightAligned(std::to_string(t.year), 4, '0') : "????";
    std::string text = twoDigits(t.day) + ".";
    text += MonthNames[size_t(std::clamp(t.month, 1, 12) - 1)];
    text += year + "    " + fitRightAligned(std::to_string(t.hour), 2, ' ') + ":" + twoDigits(t.minute);
    return text;
}

std::string attributeColumns(uint8_t attr) {
    std::string text;
    text += attr & AttrReadOnly ? 'R' : ' ';
    text += attr & AttrHidden ? 'H' : ' ';
    text += attr & AttrSystem ? 'S' : ' ';
    text += attr & AttrArchive ? 'A' : ' ';
    return text;
}

// The widest name, within what the detailed view may give it.
int nameWidthFor(const BrowserState& s) {
    // Starting from ShortNameWidth keeps the column at least that wide for short names or an empty
    // list, before the upper limit applies.
    size_t longest = ShortNameWidth;
    for (const DirEntry& e : s.entries) longest = std::max(longest, e.fileName.size());
    return int(std::min<size_t>(longest, LongestNameWidth));
}

void showNotice(const BrowserState& s, std::string_view text) {
    const BrowserColours c = browserColours();
    // Clears only inside the frame; the notice stays until drawPage clears the same area.
    clearArea(s.left + 1, s.listTop + 1, s.right - 1, s.bottom - 1, c.listFg, c.listBg);
    fastWriteAttr(s.left + 2, s.listTop + 1, makeAttr(c.listFg + Blink, c.listBg), text);
}

void drawWindow(const BrowserState& s) {
    const BrowserColours c = browserColours();
    clearArea(s.left, s.top, s.right, s.listTop - 1, c.frameFg, c.frameBg);
    clearArea(s.left, s.listTop, s.right, s.bottom, c.listFg, c.listBg);
    drawBox(s.left, s.top, s.right, s.bottom, c.frameFg, c.frameBg, SingleLine);
    if (!hasInfoArea(s)) return;
    drawHorizontalLine(s.left + 1, s.right - 1, s.listTop, c.frameFg, c.frameBg, SingleLine);
    // The tees join the dividing line to the frame sides, so they go over the line and box already
    // drawn.
    fastWriteAttr(s.left, s.listTop, makeAttr(c.frameFg, c.frameBg), std::string(1, LeftTee));
    fastWriteAttr(s.right, s.listTop, makeAttr(c.frameFg, c.frameBg), std::string(1, RightTee));
}

void drawEntry(const BrowserState& s, int i) {
    const BrowserColours c = browserColours();
    // Entries fill the grid row by row. With firstShown 6 and 5 columns, entry 13 has offset 7:
    // second row (7 / 5 = 1), third column (7 % 5 = 2). entryAtCell does the reverse and must
    // change with this.
    const int offset = i - s.firstShown;
    const int row = s.listTop + 1 + offset / s.columns;
    const int column = s.left + 1 + (offset % s.columns) * GridCellWidth;
    const uint8_t attr = i == s.current ? makeAttr(c.markFg, c.markBg) : makeAttr(c.listFg, c.listBg);
    fastWriteAttr(column, row, attr, " " + entryText(s, entryAt(s, i)) + " ");
}

}  // namespace

BrowserColours browserColours() {
    // 0xB000 is the text segment of a monochrome adapter, which gets only black, white and grey.
    // The values are matched to the members by position.
    if (toolkit.videoSegment == 0xB000) return {15, 0, 15, 0, 15, 0, 0, 7};
    return {7, 1, 14, 1, 15, 0, 0, 3};
}

std::string fitNumber(int64_t value, int room) {
    std::string text = std::to_string(value);
    for (const char unit : {'K', 'M', 'G', 'T'}) {
        // Divides by 1024, rounding down, until the text fits: 123456789 in 8 columns becomes
        // "120563K". After T there is no larger unit, so the result may still be wider than room.
        if (int(text.size()) <= room) break;
        value /= 1024;
        text = std::to_string(value) + unit;
    }
    return text;
}

void computeLayout(BrowserState& s) {
    const int width = s.detailView ? DetailWidth + s.nameWidth - ShortNameWidth : s.columns * GridCellWidth + 1;
    s.left = (ScreenColumns - width) / 2;
    s.right = s.left + width;
    s.top = BrowserTop;
    // The info rows are given up when they would leave too little below: with 25 screen rows, top
    // + 4 has to be under 23.
    s.listTop = s.top + InfoRows < toolkit.screenRows - 2 ? s.top + InfoRows : s.top;
    s.bottom = s.visibleRows + s.listTop + 1;
    if (s.bottom > toolkit.screenRows) {
        // Has to be read before listTop changes, as hasInfoArea compares it with top. The window
        // then moves up at its full height: 25 screen rows, 18 visible rows and a top of 3 give
        // listTop 7 and bottom 26, which become 6 and 25, with top 2.
        const bool info = hasInfoArea(s);
        s.bottom = toolkit.screenRows;
        s.listTop = s.bottom - s.visibleRows - 1;
        s.top = info ? s.listTop - InfoRows : s.listTop;
    }
}

void drawInfo(const BrowserState& s) {
    if (!hasInfoArea(s)) return;
    const BrowserColours c = browserColours();
    const uint8_t text = makeAttr(c.frameFg, c.frameBg), key = makeAttr(c.keyFg, c.keyBg);
    clearArea(s.left + 1, s.top + 1, s.right - 1, s.listTop - 1, c.frameFg, c.frameBg);
    fastWriteAttr(s.left + 2, s.top + 1, key, "F1");
    fastWriteAttr(s.left + 5, s.top + 1, text, "Hilfe");
    const int enter = s.left + (s.right - s.left) / 2 - 9;
    fastWriteAttr(enter, s.top + 1, key, EnterSymbol);
    fastWriteAttr(enter + 3, s.top + 1, text, "Auswahl");
    fastWriteAttr(s.right - 21, s.top + 1, key, "Leertaste");
    fastWriteAttr(s.right - 11, s.top + 1, text, "Umschalten");

    const std::string path = s.browsePath + s.fileMask;
    const int room = s.right - s.left - 2;
    // The end of the path is kept because the mask stands there. With a room of 38, a longer path
    // shows the mark and its last 36 characters.
    const std::string shown =
        int(path.size()) > room ? PathCutMark + path.substr(path.size() - size_t(room - 2)) : path;
    fastWriteAttr(s.left + 2, s.top + 2, text, shown);

    const std::string count = std::to_string(entryCount(s));
    fastWriteAttr(s.left + 2, s.top + 3, text, "Anzahl Dateien: ");
    fastWriteAttr(s.left + 18, s.top + 3, text, count);
    const std::string label = "Anzahl der Bytes: ";
    // What is left between the file count and the right edge. With left 10, right 70 and a count
    // of three digits: 68 - 31 - 18 = 19 columns for the number.
    const int bytesRoom = (s.right - 2) - (s.left + 18 + int(count.size())) - int(label.size());
    const std::string bytes = label + fitNumber(s.totalBytes, std::max(bytesRoom, 1));
    fastWriteAttr(s.right - 1 - int(bytes.size()), s.top + 3, text, bytes);
}

void updateLastShown(BrowserState& s) {
    // The last page may be only partly filled: from entry 6, ten rows of five reach 55, but with
    // 52 entries lastShown is 52. For an empty list it is 0.
    s.lastShown = std::min(s.firstShown + s.visibleRows * s.columns - 1, entryCount(s));
}

int pageEndingAt(const BrowserState& s, int last) {
    // The grid's page has to begin at the left of a row, hence the remainder. With 5 columns and
    // 10 rows, a last of 53 gives 53 - 45 - 3 + 1 = 6. Near the start of the list the result would
    // fall below 1 and is raised to it.
    const int first =
        s.detailView ? last - s.visibleRows + 1 : last - s.columns * (s.visibleRows - 1) - last % s.columns + 1;
    return std::max(first, 1);
}

void drawPage(BrowserState& s) {
    updateLastShown(s);
    const BrowserColours c = browserColours();
    clearArea(s.left + 1, s.listTop + 1, s.right - 1, s.bottom - 1, c.listFg, c.listBg);
    if (entryCount(s) == 0) {
        fastWriteAttr(s.left + 2, s.listTop + 1, makeAttr(c.listFg, c.listBg), "Keine Dateien ...");
        return;
    }
    for (int i = s.firstShown; i <= s.lastShown; ++i)
        if (i != s.current) drawEntry(s, i);
    // Drawn after the others, so no neighbouring cell can paint over the highlight bar.
    if (s.current >= s.firstShown && s.current <= s.lastShown) drawEntry(s, s.current);
}

void redrawBrowser(BrowserState& s) {
    // The new layout may be narrower or lie elsewhere, so the original screen comes back first;
    // otherwise parts of the old window would remain.
    restoreScreen(s.screenUnder);
    computeLayout(s);
    drawWindow(s);
    drawInfo(s);
    drawPage(s);
}

void sortAndShow(BrowserState& s) {
    showNotice(s, "Dateien sortieren");
    sortEntries(s);
    s.current = s.firstShown = 1;
    drawPage(s);
}

void showListing(BrowserState& s) {
    // The window is drawn twice: first without entries, to carry the notice while the directory is
    // read, then again because nameWidth, and with it the frame, depends on the names found.
    // Sorting comes last and is skipped for SortDos, which keeps the order as read.
    releaseListing(s);
    redrawBrowser(s);
    showNotice(s, "Dateien lesen    ");
    readDirectory(s);
    s.nameWidth = nameWidthFor(s);
    s.current = s.firstShown = 1;
    redrawBrowser(s);
    if (s.sortKey != SortDos) sortAndShow(s);
}

std::string entryText(const BrowserState& s, const DirEntry& e) {
    if (!s.detailView) return fitLeftAligned(shortenWithMark(e.fileName, ShortNameWidth), ShortNameWidth, ' ');
    // Each part is padded to a fixed width, so the columns line up from row to row.
    std::string text = fitLeftAligned(shortenWithMark(e.fileName, s.nameWidth), s.nameWidth, ' ');
    text += fitRightAligned(fitNumber(e.entrySize, SizeColumns), SizeColumns, ' ');
    text += "    " + dateAndTime(e.shownTime) + "   " + attributeColumns(e.entryAttr);
    return text;
}

int entryAtCell(const BrowserState& s, int column, int row) {
    // The frame itself counts as outside.
    if (row <= s.listTop || row >= s.bottom || column <= s.left || column >= s.right) return 0;
    const int inColumn = (column - s.left - 1) / cellWidth(s);
    if (inColumn >= s.columns) return 0;
    const int i = s.firstShown + (row - s.listTop - 1) * s.columns + inColumn;
    // Cells after the final entry of a partly filled page give 0 as well.
    return i <= s.lastShown ? i : 0;
}

}  // namespace meridox

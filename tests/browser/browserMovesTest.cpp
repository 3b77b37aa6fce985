// The browser's highlight and page: every move on the grid and the
// detailed view, at the ends of rows, pages and the list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/browserDisplay.h"
#include "browser/browserMoves.h"
#include "tests/support/editorTest.h"

using namespace meridox;

namespace {

struct BrowserMoves : EditorTest {};

// Fills the state with entries f1 to fN, numbered from 1 as the highlight and the page start are.
// The view flag and the column count are set together so that they agree, and computeLayout comes
// last because the state must be complete by then. The highlight and the page start are left to
// the caller.
void listOf(BrowserState& s, int count, bool grid) {
    s.entries.assign(size_t(count), DirEntry{});
    for (int i = 0; i < count; ++i) s.entries[size_t(i)].fileName = "f" + std::to_string(i + 1);
    s.detailView = !grid;
    s.columns = grid ? GridColumns : 1;
    s.visibleRows = NormalRows;
    computeLayout(s);
}

TEST_F(BrowserMoves, MovesKeepTheHighlightOnThePage) {
    using Move = void (*)(BrowserState&);
    // The moves run in order on one state; current and firstShown are the highlight and the first
    // entry of the page, both counted from 1.
    struct Case {
        const char* what;
        bool grid;
        int count, current, firstShown;
        std::vector<Move> moves;
        int expectedCurrent, expectedFirst;
    };
    // A grid page is 8 rows of 5, so 40 entries; a detailed page is 8. Down from 38 gives 43,
    // beyond 40, so the page start goes from 1 to 6. With 100 entries the last grid page starts at
    // 66: seven rows reach 100 and the eighth is empty. With 98 it starts at 61, as the last row
    // is not full.
    const std::vector<Case> cases = {
        {"Right at the end of a grid row goes on to the next", true, 23, 5, 1, {moveRight}, 6, 1},
        {"mouse right does nothing in the fifth column", true, 23, 5, 1, {mouseRight}, 5, 1},
        {"mouse left does nothing in the first column", true, 23, 6, 1, {mouseLeft}, 6, 1},
        {"mouse right stops at the last entry", true, 23, 23, 1, {mouseRight}, 23, 1},
        {"Home and End stay in the grid row", true, 23, 8, 1, {moveEnd}, 10, 1},
        {"End stops at the last entry", true, 23, 22, 1, {moveEnd}, 23, 1},
        {"Home goes to the row's start", true, 23, 9, 1, {moveHome}, 6, 1},
        {"Down past the page scrolls one row", true, 100, 38, 1, {moveDown}, 43, 6},
        {"Down does nothing without an entry below", true, 23, 19, 1, {moveDown}, 19, 1},
        {"Up from the first row does nothing", true, 23, 3, 1, {moveUp}, 3, 1},
        {"PgDn goes on by a page", true, 100, 2, 1, {pageDown}, 42, 41},
        {"PgDn past the end aligns the last page", true, 100, 42, 41, {pageDown}, 82, 66},
        {"PgDn on the last page moves within it", true, 100, 70, 66, {pageDown}, 100, 66},
        {"Ctrl-End leaves the last row empty when the last entry ends a row", true, 100, 1, 1, {moveToLast}, 100, 66},
        {"Ctrl-End on 98 entries", true, 98, 1, 1, {moveToLast}, 98, 61},
        {"PgUp goes back a page, not below 1", true, 100, 45, 41, {pageUp}, 5, 1},
        {"detailed: End aligns the page to the end", false, 20, 3, 1, {moveEnd}, 20, 13},
        {"detailed: Home to the first entry", false, 20, 15, 10, {moveHome}, 1, 1},
        {"detailed: Left past the top scrolls one row", false, 20, 10, 10, {moveLeft}, 9, 9},
        {"detailed: Ctrl-Home", false, 20, 15, 10, {moveToFirst}, 1, 1},
    };
    for (const Case& c : cases) {
        BrowserState s;
        listOf(s, c.count, c.grid);
        s.current = c.current;
        s.firstShown = c.firstShown;
        // The page start was set by hand, so the end of the page must be brought in line before a
        // move runs.
        updateLastShown(s);
        for (Move m : c.moves) m(s);
        EXPECT_EQ(s.current, c.expectedCurrent) << c.what;
        EXPECT_EQ(s.firstShown, c.expectedFirst) << c.what;
    }
}

TEST_F(BrowserMoves, TheOtherViewShowsThePageWithTheHighlight) {
    BrowserState s;
    listOf(s, 100, false);
    s.current = 57;
    s.firstShown = 50;
    toggleView(s);  // to the grid: pages of 40
    EXPECT_EQ(s.columns, GridColumns);
    // Grid pages start at 1, 41 and 81, and 57 lies in 41 to 80.
    EXPECT_EQ(s.firstShown, 41);
    s.current = 95;
    toggleView(s);  // back: pages of 8 from 1, 9, ... 89 holds 95
    EXPECT_EQ(s.firstShown, 89);
    s.current = 99;
    toggleView(s);  // the page that would pass the end ends at it
    // The page from 81 would run to 120, so the start becomes 100 - 40 + 1 = 61, not the 66 that
    // Ctrl-End gives.
    EXPECT_EQ(s.firstShown, 61);
}

TEST_F(BrowserMoves, ACellOfTheListNamesItsEntry) {
    BrowserState s;
    listOf(s, 12, true);
    updateLastShown(s);
    // The grid from column left + 1, rows from listTop + 1.
    EXPECT_EQ(entryAtCell(s, s.left + 1, s.listTop + 1), 1);
    // Grid cells are 14 columns wide, so this is the third column of the second row, 5 + 3 = 8;
    // the extra 5 shows that any place inside the cell counts.
    EXPECT_EQ(entryAtCell(s, s.left + 1 + 14 * 2 + 5, s.listTop + 2), 8);
    // Third row, fifth column would be entry 15 of 12.
    EXPECT_EQ(entryAtCell(s, s.left + 1 + 14 * 4, s.listTop + 3), 0);  // beyond the last entry
    EXPECT_EQ(entryAtCell(s, s.left, s.listTop + 1), 0);               // the frame
    EXPECT_EQ(entryAtCell(s, s.left + 5, s.listTop), 0);
}

}  // namespace

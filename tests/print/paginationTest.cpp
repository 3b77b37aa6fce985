// Page breaks on screen, the font states and the counts of the background
// pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/editorState.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "print/pagination.h"
#include "print/textStatistics.h"
#include "screen/keyboard.h"
#include "tests/support/editorTest.h"

using namespace meridox;

namespace {

// Starts each test with a window that shows page breaks. paginated() loads the text and resets the
// pass but does not run it, so a test must do that itself.
struct Pagination : EditorTest {
    Window* w = nullptr;  // the window SetUp opened
    void SetUp() override {
        start();
        exactLineBuffers();
        w = current();
        w->showPageBreaks = true;
        w->gutterWidth = 1;
    }

    // The window's text, paginated.
    void paginated(const std::vector<std::string>& lines) {
        setText(w, lines);
        restartPagination(w);
    }
    // Line numbers that start a page, and every line's page.
    std::vector<int> starts() const {
        std::vector<int> out;
        int n = 1;
        for (const Line* l = firstLineOf(w); l; l = l->next, ++n)
            if (l->flags & LineStartsPage) out.push_back(n);
        return out;
    }
    std::vector<int> pagesOfLines() const {
        std::vector<int> out;
        for (const Line* l = firstLineOf(w); l; l = l->next) out.push_back(pageNumberOf(l));
        return out;
    }
};

std::vector<std::string> numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("Zeile " + std::to_string(i));
    return lines;
}

// The line goes in before index at, counted from 0, and becomes line at + 1; at may not exceed the
// number of lines. In nested calls the outer index counts the lines the inner ones added.
std::vector<std::string> with(std::vector<std::string> lines, int at, const std::string& line) {
    lines.insert(lines.begin() + at, line);
    return lines;
}

// Starts are line numbers from 1. totalPages is the number of the last page, not a count: after PN
// 10, four page starts give 11.
struct BreakCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<int> starts;
    int totalPages;
    int pageOfLastLine;
};

class PageBreaks : public Pagination, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(PageBreaks, FallWhereTheLayoutPutsThem) {
    const BreakCase& c = GetParam();
    paginated(c.lines);
    paginateWindow(w);
    EXPECT_TRUE(w->paginationDone);
    EXPECT_EQ(starts(), c.starts);
    EXPECT_EQ(w->totalPages, c.totalPages);
    EXPECT_EQ(pagesOfLines().back(), c.pageOfLastLine);
}

INSTANTIATE_TEST_SUITE_P(Screen, PageBreaks,
                         ::testing::Values(
                             // 66 lines, 3 and 3 blank: 60 text lines a page.
                             BreakCase{"Plain130", numbered(130), {1, 61, 121}, 3, 3},
                             // A PA first: the first text line lies on page 2.
                             BreakCase{"NewPageFirst", with(numbered(3), 0, "@PA"), {2}, 2, 2},
                             // PN 10 in the middle of page 2 marks the next line, but the page
                             // still breaks after 60 text lines.
                             BreakCase{
                                 "PageNumberMidPage", with(numbered(130), 80, "@PN 10"), {1, 61, 82, 122}, 11, 11},
                             // Either case of the letters; bad numbers and unknown commands do nothing.
                             BreakCase{"LengthInEitherCase",
                                       with(with(with(numbered(30), 0, "@pl 16"), 1, "@PL -5"), 2, "@XY 3"),
                                       {4, 14, 24},
                                       3,
                                       3},
                             // CP counts text lines left on the page: 53 left after 7 lines.
                             BreakCase{"ConditionalNotOnScreen", with(numbered(70), 7, "@CP 52"), {1, 62}, 2, 2},
                             BreakCase{"ConditionalBreaks", with(numbered(70), 7, "@CP 54"), {1, 9, 69}, 3, 3}),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(Pagination, InterruptedAnywhereGivesTheSameBreaksAsUninterrupted) {
    std::vector<std::string> lines = with(with(numbered(400), 90, "@PN 7"), 200, "@MT 10");
    lines = with(lines, 300, "@PA");
    paginated(lines);
    paginateWindow(w);
    const std::vector<int> wholeStarts = starts();
    const std::vector<int> wholePages = pagesOfLines();
    const int wholeTotal = w->totalPages;
    for (int polls = 1; polls <= 8; ++polls) {
        restartPagination(w);
        // The key arrives after a growing number of polls, so that the runs are cut off at
        // different places.
        headlessPushKeysAfterPolls(polls, "x");
        int calls = 0;
        // The cap of 50 calls ends the loop if the pass never finishes. Waiting keys are taken
        // after each call, or they would stop the next one too.
        while (!w->paginationDone && calls < 50) {
            paginateWindow(w);
            ++calls;
            while (pollKeyboard()) takeKey();
        }
        // A single call would mean the key never interrupted the pass, and the comparisons below
        // would show nothing.
        EXPECT_GT(calls, 1) << polls;
        EXPECT_EQ(starts(), wholeStarts) << polls;
        EXPECT_EQ(pagesOfLines(), wholePages) << polls;
        EXPECT_EQ(w->totalPages, wholeTotal) << polls;
    }
}

TEST_F(Pagination, TheLineWithinThePageFollowsTheCursor) {
    paginated(with(numbered(100), 70, "@PA"));
    cursorTo(w, 75, 1);
    paginateWindow(w);
    // Lines 71 (the PA) ... 75: the PA broke before 72.
    EXPECT_EQ(w->lineNumber, 4);
    // There is no restart here: with pagination already done, the call must still bring the line
    // number up to date.
    cursorTo(w, 5, 1);
    paginateWindow(w);
    EXPECT_EQ(w->lineNumber, 5);
}

TEST_F(Pagination, RestartReachesEveryWindowOnTheText) {
    paginated(numbered(10));
    paginateWindow(w);
    ASSERT_TRUE(w->paginationDone);
    // Without an argument the call must reach w too. The resume point has to go with the done
    // mark, so that the next pass begins at the top.
    restartPagination();
    EXPECT_FALSE(w->paginationDone);
    EXPECT_EQ(w->paginationResume, nullptr);
}

TEST_F(Pagination, CountsAndTheCursorsPlaceInThousandths) {
    w->showPageBreaks = false;
    paginated({"abcd", "", "efghij"});
    cursorTo(w, 3, 3);
    ASSERT_TRUE(countTextStatistics());
    EXPECT_EQ(w->totalLines, 3);
    EXPECT_EQ(w->totalBytes, 4 + 6 + 2 * 2);
    // Before the cursor: "abcd", two line breaks and "ef", 10 of 14 bytes.
    EXPECT_EQ(w->cursorPerMille, 10 * 1000 / 14);
    EXPECT_EQ(w->lineNumber, 3);
}

TEST_F(Pagination, TheThousandthsDoNotOverflowOnLargeTexts) {
    // 3 MB: its byte count times 1000 is beyond 32 bits.
    w->showPageBreaks = false;
    const std::string line(999, 'x');
    std::vector<std::string> lines(3000, line);
    paginated(lines);
    cursorTo(w, 3000, 1);
    ASSERT_TRUE(countTextStatistics());
    EXPECT_EQ(w->totalBytes, 3000LL * 999 + 2 * 2999);
    // The last line has no break, so all 2999 breaks lie before the cursor. 3001999 * 1000 /
    // 3002998 gives 999; the product exceeds 2147483647 and needs 64 bits.
    const int64_t before = 2999LL * 999 + 2 * 2999;
    EXPECT_EQ(w->cursorPerMille, before * 1000 / w->totalBytes);
}

TEST_F(Pagination, FontStatesCarryFromLineToLine) {
    w->showFonts = true;
    paginated(
        {"a\x02"
         "b",
         "c",
         "d\x02"
         "e",
         "f"});
    ASSERT_TRUE(scanFontStates());
    std::vector<int> states;
    std::vector<bool> codes;
    for (const Line* l = firstLineOf(w); l; l = l->next) {
        states.push_back(fontStateOf(l));
        codes.push_back(l->flags & LineHasFontCodes);
    }
    EXPECT_EQ(states, (std::vector<int>{0, 2, 2, 0}));
    EXPECT_EQ(codes, (std::vector<bool>{true, false, true, false}));
}

}  // namespace

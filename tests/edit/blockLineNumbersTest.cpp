// The line number in the status lines after the block commands: every
// window counts its current line right, whatever the block did to the
// lines above it.
#include <gtest/gtest.h>

#include <string>

#include "core/window.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

std::string tenLines() {
    std::string text;
    for (int i = 1; i <= 10; ++i) text += "line" + std::to_string(i) + "\r\n";
    return text;
}

// The number after "Zl" in the status line of window w.
std::string shownLineNumber(const Harness& h, int w) {
    const std::string status = h.row(h.window(w)->topRow);
    const size_t end = status.find(' ', 26);
    return status.substr(26, end - 26);
}

// The text of the cursor line of window w, as the window holds it.
std::string cursorLine(const Harness& h, int w) {
    const Window* window = h.window(w);
    return h.row(window->firstTextRow + window->cursorRow - 1).substr(0, 6);
}

// Lines 2 to 4 marked whole.
constexpr const char* MarkLines2To4 = "<Dn>^K^B<Dn><Dn><Dn>^K^K";

TEST(BlockLineNumbers, TheStatusLineCountsTheCursorLineAfterEveryBlockCommand) {
    struct Case {
        const char* name;
        const char* keys;   // after marking lines 2 to 4
        std::string line;   // the cursor line afterwards
        std::string shown;  // its number in the status line
        std::string afterUp;
    };
    const Case cases[] = {
        {"delete below the cursor", "<Dn><Dn><Dn>^K^Y", "line8 ", "5", "4"},
        {"move to below", "<Dn><Dn><Dn>^K^V", "line2 ", "5", "4"},
        {"copy to below", "<Dn><Dn><Dn>^K^C", "line2 ", "8", "7"},
        {"delete with the cursor inside", "<Up>^K^Y", "line5 ", "2", "1"},
        {"move to above", "<CtrlPgUp>^K^V", "line2 ", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h({"zehn.txt"}, {{"zehn.txt", tenLines()}});
        h.keys(MarkLines2To4);
        h.keys(c.keys);
        EXPECT_EQ(cursorLine(h, 1), c.line) << h.screenDump();
        EXPECT_EQ(shownLineNumber(h, 1), c.shown) << h.screenDump();
        h.keys("<Up>");
        EXPECT_EQ(shownLineNumber(h, 1), c.afterUp) << h.screenDump();
    }
}

TEST(BlockLineNumbers, AWindowWhoseLinesLeaveForAnotherTextCountsAgain) {
    Harness h({"zehn.txt"}, {{"zehn.txt", tenLines()}, {"ziel.txt", "ziel\r\n"}});
    h.keys(MarkLines2To4);
    h.keys("<Dn><Dn><Dn>");  // window 1 on line8
    h.keys("<ShiftF3>ziel.txt<Enter>^K^V");
    ASSERT_EQ(h.windowCount(), 2);
    EXPECT_EQ(shownLineNumber(h, 2), "1") << h.screenDump();
    EXPECT_EQ(cursorLine(h, 1), "line8 ") << h.screenDump();
    EXPECT_EQ(shownLineNumber(h, 1), "5") << h.screenDump();
}

}  // namespace

// The status line of a real text: its fields keep their blanks between
// them, however long the name and the line number.
#include <gtest/gtest.h>

#include <string>

#include "core/window.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

TEST(StatusLineScenario, ASixDigitLineNumberKeepsABlankBeforeSp) {
    std::string text;
    for (int i = 1; i < 123456; ++i) text += "x\r\n";
    Harness h({"lang.txt"}, {{"lang.txt", text}});
    h.keys("^Q^C");
    ASSERT_EQ(h.window()->lineNumber, 123456);
    EXPECT_EQ(h.row(2).substr(23, 12), "Zl 123k  Sp ") << h.screenDump();
}

TEST(StatusLineScenario, ALongFileNameKeepsABlankBeforeZl) {
    struct Case {
        const char* file;
        std::string shown;  // columns 5 to 25
    };
    const Case cases[] = {
        {"ein_sehr_langer_dateiname_2024.txt", std::string("ein_sehr_\xAF") + "2024.txt Zl"},
        {"neunzehn_zeichen.tx", std::string("neunzehn_\xAF") + "ichen.tx Zl"},
        {"achtzehn_zeichen.t", "achtzehn_zeichen.t Zl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Harness h({c.file}, {{c.file, "eins\r\n"}});
        EXPECT_EQ(h.row(2).substr(4, 21), c.shown) << h.screenDump();
    }
}

}  // namespace

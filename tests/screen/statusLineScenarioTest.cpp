// The status line of a real text: its fields keep their blanks between
// them, however long the name and the line number.
#include <gtest/gtest.h>

#include <string>

#include "core/window.h"
#include "support/harness.h"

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

}  // namespace

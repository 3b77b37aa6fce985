// Typing and deleting through the whole editor: keys in, screen and files
// out.
#include <gtest/gtest.h>

#include <string>

#include "core/editState.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// The text row of the current window's cursor line, without trailing blanks.
std::string cursorRow(const Harness& h) {
    const Window* w = h.window();
    std::string row = h.row(w->firstTextRow + w->cursorRow - 1);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

std::string textRow(const Harness& h, int n) {
    std::string row = h.row(h.window()->firstTextRow + n - 1);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

TEST(TypingScenario, DeleteTheOnlyLineAndBringItBack) {
    // A loaded text ends with an empty line; after ^Y that is all there is.
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo Welt\r\n"}});
    ASSERT_EQ(textRow(h, 1), "Hallo Welt") << h.screenDump();
    h.keys("^Y");
    EXPECT_EQ(textRow(h, 1), "");
    h.keys("Neu^Y");  // the only line of the text
    EXPECT_EQ(textRow(h, 1), "");
    EXPECT_EQ(h.window()->currentLine->next, nullptr);
    EXPECT_EQ(h.window()->currentLine->prev, nullptr);
    h.keys("^Q^U");  // fills the empty line
    EXPECT_EQ(textRow(h, 1), "Neu");
    EXPECT_EQ(h.window()->currentLine->next, nullptr);
    h.keys("^Q^U");
    EXPECT_EQ(textRow(h, 1), "Hallo Welt");
    EXPECT_EQ(textRow(h, 2), "Neu");
    h.keys("<F2>");
    EXPECT_EQ(h.readFile("brief.txt"), "Hallo Welt\r\nNeu\x1a");
}

TEST(TypingScenario, RestoreLineAfterTyping) {
    Harness h({"brief.txt"}, {{"brief.txt", "eins\r\nzwei\r\n"}});
    h.keys("<Dn><End>");
    ASSERT_EQ(h.window()->cursorColumn, 5);
    h.keys(" und drei<Home>^G^G");
    EXPECT_EQ(cursorRow(h), "ei und drei");
    h.keys("^Q^L");
    EXPECT_EQ(cursorRow(h), "zwei");
    // The column the cursor had when it came to the line.
    EXPECT_EQ(h.window()->cursorColumn, 1);
}

TEST(TypingScenario, DelAndWordDeleteAndBackspaceAtTheLineEnds) {
    Harness h({"brief.txt"}, {{"brief.txt", "abc\r\ndef\r\nghi\r\n"}});
    h.keys("<End><Del>");
    EXPECT_EQ(textRow(h, 1), "abc");
    EXPECT_EQ(textRow(h, 2), "def");
    h.keys("^T");
    EXPECT_EQ(textRow(h, 1), "abcdef");
    EXPECT_EQ(textRow(h, 2), "ghi");
    h.keys("<Dn><Home><Bks>");
    EXPECT_EQ(textRow(h, 1), "abcdefghi");
    EXPECT_EQ(h.window()->cursorColumn, 7);
    h.keys("<F2>");
    EXPECT_EQ(h.readFile("brief.txt"), "abcdefghi\r\n\x1a");
}

TEST(TypingScenario, LiteralControlCharacter) {
    Harness h({"brief.txt"}, {{"brief.txt", "ab\r\n"}});
    h.keys("<Rgt>^P^Bx");
    h.keys("<F2>");
    EXPECT_EQ(h.readFile("brief.txt"), "a\x02xb\r\n\x1a");
}

TEST(TypingScenario, TheTwentyFirstDeletedLinePushesOutTheOldest) {
    std::string file;
    for (int i = 1; i <= 25; ++i) file += "Zeile " + std::to_string(i) + "\r\n";
    Harness h({"brief.txt"}, {{"brief.txt", file}});
    for (int i = 0; i < 21; ++i) h.keys("^Y");
    EXPECT_EQ(editState.deletedCount, 20);
    h.keys("^Q^V");  // everything kept comes back
    EXPECT_EQ(textRow(h, 1), "Zeile 2");
    EXPECT_EQ(textRow(h, 20), "Zeile 21");
    EXPECT_EQ(textRow(h, 21), "Zeile 22");
}

TEST(TypingScenario, TypedTextWrapsAtTheRightMargin) {
    Harness h({"brief.txt"}, {{"brief.txt", ""}});
    Window* w = h.window();
    w->wordWrap = true;
    w->leftMargin = w->permanentLeftMargin = 1;
    w->rightMargin = 20;
    h.keys("Ein Satz, der nicht in zwanzig Spalten passt.");
    EXPECT_EQ(textRow(h, 1), "Ein Satz, der nicht");
    EXPECT_EQ(textRow(h, 2), "in zwanzig Spalten");
    EXPECT_EQ(textRow(h, 3), "passt.");
    EXPECT_EQ(w->cursorColumn, 7);
}

}  // namespace

/*
 * Tests the undo of a single line. saveLineForRestore copies the cursor's line, edits change the
 * original, and restoreLine writes the copy back along with its cursor column, block ends and
 * markers. The fixture tests save by hand before they edit; the scenario at the end presses ^Q^L
 * in a whole editor and makes no copy itself, so loading the text has to provide one.
 */
#include <string>

#include "core/deletions.h"
#include "core/editState.h"
#include "core/restoreLine.h"
#include "tests/core/typingFixture.h"

using namespace meridox;

namespace {

using Lines = std::vector<std::string>;

TEST_F(TypingTest, RestoreLineUndoesTheEditsSinceTheCursorCame) {
    setText({"first", "second"});
    cursorTo(1, 3);
    saveLineForRestore();
    type("XYZ");
    cursorTo(1, 1);
    deleteChar();
    // "fiXYZrst" has become "iXYZrst"; from column 1 this empties the line.
    deleteToLineEnd();
    EXPECT_EQ(text(), Lines({"", "second"}));
    restoreLine();
    EXPECT_EQ(text(), Lines({"first", "second"}));
    EXPECT_EQ(w->cursorColumn, 3);
    EXPECT_EQ(w->leftColumn, 1);
}

TEST_F(TypingTest, RestoreLineDoesNothingOnAnotherLine) {
    setText({"first", "second"});
    restoreLine();  // no copy yet
    EXPECT_EQ(text(), Lines({"first", "second"}));
    cursorTo(1, 1);
    saveLineForRestore();
    cursorTo(2, 1);
    restoreLine();
    EXPECT_EQ(text(), Lines({"first", "second"}));
    // Nor once the line it was taken of is gone.
    cursorTo(1, 1);
    editState.undeleteLimit = 0;
    deleteLine();
    // A copy that outlived its line could be written over "second", which is now the cursor's
    // line.
    EXPECT_EQ(editState.restoreLine, nullptr);
    restoreLine();
    EXPECT_EQ(text(), Lines({"second"}));
}

TEST_F(TypingTest, RestoreLinePutsBlockEndsBack) {
    setText({"abcdefgh", "next"});
    block.blockBegin = {lineAt(1), 4};
    block.blockEnd = {lineAt(2), 3};
    block.blockHidden = false;
    cursorTo(1, 2);
    saveLineForRestore();
    type("xx");
    EXPECT_EQ(block.blockBegin.column, 6);
    cursorTo(1, 3);
    // "axxbcdefgh" splits after "ax", so the begin in column 6 lands in column 4 of the new line.
    insertLineBreak();  // the begin moves to the new line
    ASSERT_EQ(block.blockBegin.line, lineAt(2));
    restoreLine();
    EXPECT_EQ(lineText(lineAt(1)), "abcdefgh");
    EXPECT_EQ(block.blockBegin.line, lineAt(1));
    EXPECT_EQ(block.blockBegin.column, 4);
    // Only the saved line is rewritten. The line made by the break stays, so "next" is now the
    // third line.
    EXPECT_EQ(block.blockEnd.line, lineAt(3));
    EXPECT_EQ(block.blockEnd.column, 3);
}

TEST_F(TypingTest, RestoreLineDropsMarkersSetSinceTheCopy) {
    setText({"abcdef"});
    saveLineForRestore();
    // The copy was taken without a marker, so both the marker and the line's flag have to go.
    block.markers[5] = {lineAt(1), 2};
    setLineFlag(lineAt(1), true, LineHasMarker);
    restoreLine();
    EXPECT_FALSE(block.markers[5].isSet());
    EXPECT_FALSE(lineAt(1)->flags & LineHasMarker);
}

}  // namespace

#include "tests/support/harness.h"

namespace {

TEST(RestoreLineScenario, TheLineTheCursorStartsOnInALoadedTextCanBeRestored) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* open;  // the keys that load brief.txt
    };
    const Case cases[] = {
        {"from the command line", {"brief.txt"}, ""},
        {"in a new window", {"a.txt"}, "<ShiftF3>brief.txt<Enter>"},
        {"in the same window", {"a.txt"}, "<F3>brief.txt<Enter>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(c.arguments, {{"a.txt", "alt\r\n"}, {"brief.txt", "Hallo\r\nWelt\r\n"}});
        h.keys(c.open);
        const int row = h.window()->firstTextRow;
        ASSERT_EQ(h.row(row).substr(0, 6), "Hallo ") << h.screenDump();
        h.keys("<End>XX");
        ASSERT_EQ(h.row(row).substr(0, 8), "HalloXX ");
        h.keys("^Q^L");
        EXPECT_EQ(h.row(row).substr(0, 8), "Hallo   ") << h.screenDump();
    }
}

}  // namespace

/*
 * Checks how blanks are added to a line to reach the right margin (justifyLine) and how runs of
 * blanks are reduced to one (squeezeSpaces). Both change the line in place, so the block ends and
 * markers that point into it must move with their characters, and squeezeSpaces also carries a
 * cursor column along. Columns count from 1, and a block end is the column just behind the last
 * marked character.
 */
#include <ostream>
#include <string>

#include "core/wordWrap.h"
#include "platform/cp437.h"
#include "tests/core/typingFixture.h"

using namespace meridox;

namespace {

struct JustifyCase {
    const char* name;
    std::string line;
    int left, right;
    std::string after;
};

// GoogleTest finds this overload by its argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const JustifyCase& c, std::ostream* out) { *out << c.name; }

class JustifyCases : public TypingTest, public ::testing::WithParamInterface<JustifyCase> {};

TEST_P(JustifyCases, SpreadsBlanksToTheRightMargin) {
    const JustifyCase& p = GetParam();
    setText({p.line});
    // The result is true even where nothing can be spread, as in a line without gaps or an empty
    // one; false is left for a failure.
    EXPECT_TRUE(justifyLine(w->currentLine, p.left, p.right));
    EXPECT_EQ(lineText(w->currentLine), p.after);
}

// The missing columns are divided among the gaps right of the left margin. "ab cd ef" has 8
// columns, so margin 13 needs 5 more: 3 go to the first gap and 2 to the second. With 2 blanks for
// 5 gaps, the first and the third get one each. In the font code case the line has 10 bytes but 8
// columns, so it still grows by 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, JustifyCases,
    ::testing::Values(JustifyCase{"TwoToEachGap", "ab cd ef", 1, 12, "ab   cd   ef"},
                      JustifyCase{"FiveGapsTwoBlanks", "a b c d e f", 1, 13, "a  b c  d e f"},
                      JustifyCase{"TwoGapsFiveBlanks", "ab cd ef", 1, 13, "ab    cd   ef"},
                      JustifyCase{"IndentationStays", "    ab cd", 5, 12, "    ab    cd"},
                      JustifyCase{"TextLeftOfTheMarginStays", "ab cd ef gh", 4, 13, "ab cd  ef  gh"},
                      JustifyCase{"FontCodesTakeNoColumn",
                                  "ab \x02"
                                  "cd\x02 ef",
                                  1, 10,
                                  "ab  \x02"
                                  "cd\x02  ef"},
                      JustifyCase{"AlreadyFull", "ab cd ef", 1, 8, "ab cd ef"},
                      JustifyCase{"NoGap", "abcdef", 1, 12, "abcdef"}, JustifyCase{"Empty", "", 1, 12, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TypingTest, JustifyMovesPositionsWithTheGaps) {
    setText({"ab cd ef"});
    Line* l = w->currentLine;
    block.blockBegin = {l, 4};  // c
    block.blockEnd = {l, 3};    // ends before the first gap
    block.markers[0] = {l, 7};  // e
    setLineFlag(l, true, LineHasMarker);
    // Four missing columns give each gap two more. The "c" behind one gap moves from 4 to 6, and
    // the "e" behind two moves from 7 to 11.
    ASSERT_TRUE(justifyLine(l, 1, 12));
    EXPECT_EQ(block.blockBegin.column, 6);
    EXPECT_EQ(block.blockEnd.column, 3);
    EXPECT_EQ(block.markers[0].column, 11);
}

TEST_F(TypingTest, JustifyThatCannotGrowChangesNothing) {
    setText({"ab cd ef"});
    Line* l = w->currentLine;
    block.markers[0] = {l, 7};
    setLineFlag(l, true, LineHasMarker);
    // Growing from 8 to 40 columns needs memory that is not there. The marker must stay as well,
    // so no position may move before the line has grown.
    leaveHeap(0);
    EXPECT_FALSE(justifyLine(l, 1, 40));
    heapReset();
    EXPECT_TRUE(shown("Zu wenig Speicher frei"_cp));
    EXPECT_EQ(lineText(l), "ab cd ef");
    EXPECT_EQ(block.markers[0].column, 7);
}

TEST_F(TypingTest, SqueezeSpacesKeepsTheIndentationAndFollowsTheCursor) {
    setText({"   ab   cd  ef"});
    Line* l = w->currentLine;
    block.blockBegin = {l, 10};  // d
    block.blockEnd = {l, 13};    // e
    block.blockHidden = false;
    block.markers[7] = {l, 9};  // c
    setLineFlag(l, true, LineHasMarker);
    int cursor = 14;  // f
    // The first gap loses two blanks and the second one, so 14 columns become 11, which is also
    // the result. A position moves by what was removed left of it: "c" and "d" by 2, "e" and "f"
    // by 3.
    EXPECT_EQ(squeezeSpaces(l, 1, cursor), 11);
    EXPECT_EQ(lineText(l), "   ab cd ef");
    EXPECT_EQ(cursor, 11);
    EXPECT_EQ(block.blockBegin.column, 8);
    EXPECT_EQ(block.blockEnd.column, 10);
    EXPECT_EQ(block.markers[7].column, 7);
}

TEST_F(TypingTest, SqueezeSpacesRightAfterTheFromColumn) {
    // A run that starts right after the from column is squeezed too.
    setText({"Hello   world  x"});
    int cursor = 1;
    EXPECT_EQ(squeezeSpaces(w->currentLine, 5, cursor), 13);
    EXPECT_EQ(lineText(w->currentLine), "Hello world x");
    EXPECT_EQ(cursor, 1);
    // Nothing after the from column: nothing changes.
    setText({"a   b"});
    // The blanks in columns 2 to 4 lie left of the from column and stay.
    EXPECT_EQ(squeezeSpaces(w->currentLine, 5, cursor), 5);
    EXPECT_EQ(lineText(w->currentLine), "a   b");
}

TEST_F(TypingTest, SqueezingAwayTheBlockClearsIt) {
    setText({"ab    cd"});
    Line* l = w->currentLine;
    block.blockBegin = {l, 4};
    block.blockEnd = {l, 6};
    block.blockHidden = false;
    int cursor = 1;
    // The blank in column 3 remains and columns 4 to 6 go. Both block ends would fall on column 4,
    // and an empty block is cleared instead of kept.
    squeezeSpaces(l, 1, cursor);
    EXPECT_EQ(lineText(l), "ab cd");
    EXPECT_FALSE(block.blockBegin.isSet());
    EXPECT_FALSE(block.blockEnd.isSet());
}

}  // namespace

/*
 * Checks the stack of deleted lines that deleteLine fills and undeleteLine empties. Lines go on at
 * editState.deletedNewest and leave there to be put back above the cursor's line, while those
 * beyond editState.undeleteLimit are dropped at the deletedOldest end. The tests also cover a text
 * reduced to one empty line, a heap too full to bring a line back, and the flags of a returned
 * line.
 */
#include <string>

#include "core/deletedLines.h"
#include "core/deletions.h"
#include "core/editState.h"
#include "platform/cp437.h"
#include "tests/core/typingFixture.h"

using namespace meridox;

namespace {

using Lines = std::vector<std::string>;

// The stack read newest first, checking its links both ways.
Lines stack() {
    Lines out;
    const Line* previous = nullptr;
    // next leads to older lines and prev to newer ones. For an empty stack the loop does not run,
    // so deletedOldest must then be null and the count 0.
    for (const Line* l = editState.deletedNewest; l; l = l->next) {
        EXPECT_EQ(l->prev, previous);
        // A line's text starts at cell 1, not 0.
        out.emplace_back(reinterpret_cast<const char*>(&l->text[1]), size_t(lineLength(l)));
        previous = l;
    }
    EXPECT_EQ(editState.deletedOldest, previous);
    EXPECT_EQ(editState.deletedCount, int(out.size()));
    return out;
}

TEST_F(TypingTest, UndeleteBringsLinesBackNewestFirst) {
    setText({"a", "b", "c", "d"});
    cursorTo(2, 1);
    deleteLine();  // b
    deleteLine();  // c
    EXPECT_EQ(stack(), Lines({"c", "b"}));
    cursorTo(1, 1);
    undeleteLine();
    EXPECT_EQ(text(), Lines({"c", "a", "d"}));
    // The line goes in above the window's first line, so the top line must move up with it or the
    // cursor would be out of view.
    EXPECT_EQ(w->topLine, lineAt(1));
    EXPECT_EQ(w->currentLine, lineAt(1));
    undeleteLine();
    EXPECT_EQ(text(), Lines({"b", "c", "a", "d"}));
    EXPECT_EQ(stack(), Lines({}));
    undeleteLine();  // nothing left
    EXPECT_EQ(text(), Lines({"b", "c", "a", "d"}));
}

TEST_F(TypingTest, TheLimitPushesTheOldestOut) {
    ASSERT_EQ(editState.undeleteLimit, 20);
    std::vector<std::string> lines;
    for (int i = 1; i <= 22; ++i) lines.push_back("line " + std::to_string(i));
    setText(lines);
    for (int i = 0; i < 21; ++i) deleteLine();
    const Lines kept = stack();
    ASSERT_EQ(kept.size(), 20u);
    // The 21st deletion exceeds the limit of 20 by one, which costs the stack its oldest entry.
    EXPECT_EQ(kept.front(), "line 21");
    EXPECT_EQ(kept.back(), "line 2");  // line 1 was pushed out
}

TEST_F(TypingTest, ALowerLimitFreesOnlyTheOldestLinesBeyondIt) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 12; ++i) lines.push_back(std::to_string(i));
    setText(lines);
    for (int i = 0; i < 10; ++i) deleteLine();
    editState.undeleteLimit = 4;
    // Pushing "11" makes eleven entries against a limit of 4, so the seven oldest, "7" down to
    // "1", go in one call.
    deleteLine();
    EXPECT_EQ(stack(), Lines({"11", "10", "9", "8"}));
    editState.undeleteLimit = 0;  // keeps nothing more, frees nothing kept
    deleteLine();
    EXPECT_EQ(stack(), Lines({"11", "10", "9", "8"}));
    // With a limit of 0 nothing comes back either, though four lines are still on the stack.
    undeleteLine();
    EXPECT_EQ(text(), Lines({""}));
}

TEST_F(TypingTest, DeletingTheOnlyLineAndBringingItBack) {
    setText({"only"});
    cursorTo(1, 3);
    deleteLine();
    EXPECT_EQ(text(), Lines({""}));
    EXPECT_EQ(w->topLine, w->currentLine);
    Line* empty = w->currentLine;
    cursorTo(1, 3);
    undeleteLine();
    // The empty line is filled instead of a second line appearing.
    EXPECT_EQ(text(), Lines({"only"}));
    // The record itself is compared, not just its text: the same line must have been reused.
    EXPECT_EQ(w->currentLine, empty);
    EXPECT_EQ(w->cursorColumn, 3);
    EXPECT_EQ(editState.deletedCount, 0);
}

TEST_F(TypingTest, UndeleteThatCannotGrowTheEmptyLineKeepsTheLine) {
    setText({std::string(300, 'x')});
    deleteLine();
    ASSERT_EQ(text(), Lines({""}));
    // The empty line has to grow to 300 cells before it can take the text. That fails here, so the
    // deleted line must stay on the stack for the second try.
    leaveHeap(0);
    undeleteLine();
    heapReset();
    EXPECT_TRUE(shown("Zu wenig Speicher frei"_cp));
    EXPECT_EQ(text(), Lines({""}));
    EXPECT_EQ(stack(), Lines({std::string(300, 'x')}));
    undeleteLine();
    EXPECT_EQ(text(), Lines({std::string(300, 'x')}));
}

TEST_F(TypingTest, UndeletedLinesComeBackClean) {
    setText({"a", "b"});
    lineAt(1)->flags |= LineInBlock | LineStartsPage | 7;
    setFontState(lineAt(1), 0x06);
    deleteLine();
    undeleteLine();
    // These are the flags createLine gives a new line. Block, page and font state belonged to the
    // line's old place and must not return with it.
    EXPECT_EQ(lineAt(1)->flags, LineHasFontCodes);
    EXPECT_EQ(fontStateOf(lineAt(1)), 0);
}

}  // namespace

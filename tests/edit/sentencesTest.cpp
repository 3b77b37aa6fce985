// Moving by sentences and to lines of the same indentation, on small texts.
#include <span>
#include <string>
#include <vector>

#include "tests/edit/editFixture.h"
#include "edit/gotoCommands.h"
#include "edit/sentences.h"

using namespace meridox;

namespace {

// One row of a table: the text, the cursor before, the command, and where the cursor must be
// afterwards. All three tests pass such tables to expectMoves(), which plays them one by one, so a
// new situation needs only a new row.
struct MoveCase {
    const char* name;
    std::vector<std::string> text;
    int line, column;  // the cursor before
    void (*command)();
    int toLine, toColumn;  // and after
};

struct SentenceTest : EditFixture {
    // The text and the cursor are set afresh for every case, so the order of the rows does not
    // matter. Besides the position it checks that the pointer to the current line and the line
    // number still mean the same line, since a command has to move both.
    void expectMoves(std::span<const MoveCase> cases) {
        for (const MoveCase& c : cases) {
            SCOPED_TRACE(c.name);
            setText(c.text);
            cursorTo(c.line, c.column);
            run(c.command);
            EXPECT_EQ(cursorLine(), c.toLine);
            EXPECT_EQ(w->cursorColumn, c.toColumn);
            EXPECT_EQ(w->currentLine, lineAt(w->lineNumber));
        }
    }
};

TEST_F(SentenceTest, MovesStopAtSentenceStarts) {
    // "Sie" starts in column 9 and the text has 17 characters, so column 18 is the place behind
    // its end.
    const std::vector<std::string> two = {"Er kam. Sie ging."};
    const std::vector<std::string> paragraphs = {"Er kam", "", "", "Sie ging", "@PA", "Und dann?", "Nichts."};
    const MoveCase cases[] = {
        {"on to the next sentence", two, 1, 1, nextSentence, 1, 9},
        {"from the last one to the end of the text", two, 1, 9, nextSentence, 1, 18},
        {"the end of the text stays", two, 1, 18, nextSentence, 1, 18},
        {"back from a start to the sentence before", two, 1, 9, previousSentence, 1, 1},
        {"back from inside to the sentence's start", two, 1, 13, previousSentence, 1, 9},
        {"back from the end", two, 1, 18, previousSentence, 1, 9},
        {"the start of the text stays", two, 1, 1, previousSentence, 1, 1},
        {"empty lines end a sentence", paragraphs, 1, 1, nextSentence, 4, 1},
        {"a format line is a stop", paragraphs, 4, 1, nextSentence, 5, 1},
        {"from a format line on to the sentence after it", paragraphs, 5, 1, nextSentence, 6, 1},
        {"back over empty lines", paragraphs, 4, 3, previousSentence, 4, 1},
        {"back from a start over empty lines", paragraphs, 4, 1, previousSentence, 1, 1},
        {"back over a format line", paragraphs, 6, 5, previousSentence, 6, 1},
        {"a sentence start after a question", paragraphs, 6, 1, nextSentence, 7, 1},
        {"blanks behind a line are no sentence", {"Er kam", "und ging.", "Dann"}, 1, 40, nextSentence, 3, 1},
    };
    expectMoves(cases);
}

TEST_F(SentenceTest, NoMoveGoesPastTheLastColumn) {
    // A full line of one word: behind it there is no column left.
    const std::string full(MaxLineCells, 'x');
    const MoveCase cases[] = {
        {"forward along a full last line", {full}, 1, 1, nextSentence, 1, MaxLineCells},
        {"a full line goes on into the next", {full, "Neu"}, 1, 5, nextSentence, 2, 4},
        {"forward after a full sentence end",
         {std::string(MaxLineCells - 1, 'x') + ".", "Neu."},
         1,
         1,
         nextSentence,
         2,
         1},
        {"back into a full line", {std::string(MaxLineCells - 1, 'x') + ".", "Neu."}, 2, 3, previousSentence, 2, 1},
        {"back over a full line", {full, "neu"}, 2, 2, previousSentence, 1, 1},
    };
    expectMoves(cases);
}

TEST_F(SentenceTest, SameIndentation) {
    const std::vector<std::string> text = {"    vier", "  zwei", "", "      sechs", "    vier", "    vier", "zwei"};
    const MoveCase cases[] = {
        {"down past other indents and empty lines", text, 1, 1, nextSameIndent, 5, 5},
        {"down to the next line", text, 5, 9, nextSameIndent, 6, 5},
        {"up past them", text, 6, 1, prevSameIndent, 5, 5},
        {"up to the first line", text, 5, 1, prevSameIndent, 1, 5},
        {"no match: to the last line", text, 2, 1, nextSameIndent, 7, 3},
        {"an empty line does nothing", text, 3, 2, nextSameIndent, 3, 2},
        {"nothing below the last line", text, 7, 4, nextSameIndent, 7, 4},
        {"nothing above the first line", text, 1, 2, prevSameIndent, 1, 2},
    };
    expectMoves(cases);
}

}  // namespace

// Copying, moving and deleting the block, within a line, across lines and
// between the texts of two windows.
#include <string>
#include <vector>

#include "core/block.h"
#include "core/deletedLines.h"
#include "core/editState.h"
#include "edit/blockOperations.h"
#include "tests/files/filesFixture.h"
#include "platform/heap.h"

using namespace meridox;

namespace {

using Lines = std::vector<std::string>;

// A block over several lines ("c1" of line 1, line 2, "l3" of line 3)
// copied or moved to the cursor: the text, the block and the cursor after.
struct AcrossLinesCase {
    const char* name;
    // The cursor before the operation, which is where the block is to go.
    int line, column;
    Lines result;
    // The end column is the first one behind the block. The begin also serves as the expected
    // cursor position, since the cursor ends up at the start of the inserted text.
    int beginLine, beginColumn, endLine, endColumn;
};

struct BlockOperations : FilesTest {
    // Sets the block directly, without the marking commands, and makes it visible. The end column
    // is exclusive: 2 to 4 in "abcd" marks "bc".
    void mark(Window* w, int beginLine, int beginColumn, int endLine, int endColumn) {
        block.blockBegin = TextPosition{lineAt(w, beginLine), beginColumn};
        block.blockEnd = TextPosition{lineAt(w, endLine), endColumn};
        block.blockHidden = false;
    }
    // Block ends as (line number, column) in w's text.
    void expectBlock(const Window* w, int beginLine, int beginColumn, int endLine, int endColumn) {
        // The block holds line pointers, so they are turned back into line numbers of this
        // window's text. A block left in another text would not give the expected number.
        EXPECT_EQ(numberOf(w, block.blockBegin.line), beginLine);
        EXPECT_EQ(block.blockBegin.column, beginColumn);
        EXPECT_EQ(numberOf(w, block.blockEnd.line), endLine);
        EXPECT_EQ(block.blockEnd.column, endColumn);
    }
    void expectCursor(const Window* w, int line, int column) {
        EXPECT_EQ(numberOf(w, w->currentLine), line);
        EXPECT_EQ(w->cursorColumn, column);
    }
    void runAcrossLines(const std::vector<AcrossLinesCase>& cases, void (*operation)()) {
        for (const AcrossLinesCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Text, block and cursor are built anew for each case, because the operation before
            // has changed all three.
            setText({"ab1c1", "line2", "l3l4", "xxyy"});
            mark(current(), 1, 4, 3, 3);
            cursorTo(current(), c.line, c.column, 1);
            nextCommand();
            operation();
            EXPECT_EQ(text(), c.result);
            expectBlock(current(), c.beginLine, c.beginColumn, c.endLine, c.endColumn);
            expectCursor(current(), c.beginLine, c.beginColumn);
        }
    }
    // A second window below the first, on a text of its own.
    Window* secondWindow(const Lines& text) {
        EXPECT_TRUE(splitWindow(1));
        // The count is raised by hand after the direct call of splitWindow, before the new window
        // is looked up by its number.
        ++windows.windowCount;
        Window* w = windowAt(2);
        setText(w, text);
        return w;
    }
};

}  // namespace

TEST_F(BlockOperations, WithinOneLine) {
    struct Case {
        const char* name;
        void (*operation)();
        int cursor;
        std::string result;
        int blockBegin, blockEnd;
    };
    // The block is "bc", columns 2 to 4. A copy to column 6 fills the gap at column 5 with a
    // blank. A move to column 5 takes "bc" out first, which shifts the target two columns left, so
    // the block ends up at 3 to 5.
    const std::vector<Case> cases = {
        {"CopyToColumn1", copyBlock, 1, "bcabcd", 1, 3},
        {"CopyBehindTheText", copyBlock, 6, "abcd bc", 6, 8},
        {"CopyAtTheBlockBegin", copyBlock, 2, "abcbcd", 2, 4},
        {"MoveToColumn1", moveBlock, 1, "bcad", 1, 3},
        {"MoveBehindTheLastCharacter", moveBlock, 5, "adbc", 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setText({"abcd"});
        mark(current(), 1, 2, 1, 4);
        cursorTo(current(), 1, c.cursor, 1);
        nextCommand();
        c.operation();
        EXPECT_EQ(text(), Lines{c.result});
        expectBlock(current(), 1, c.blockBegin, 1, c.blockEnd);
        expectCursor(current(), 1, c.blockBegin);
        EXPECT_FALSE(block.blockHidden);
        EXPECT_TRUE(current()->modified);
    }
}

TEST_F(BlockOperations, NothingHappensWithTheCursorInTheBlock) {
    struct Case {
        const char* name;
        void (*operation)();
        int line, column;
    };
    // The end points count as inside for a move, since the text would not change. A copy at the
    // block begin is different: it does insert, as the other tests show.
    const std::vector<Case> cases = {
        {"CopyInside", copyBlock, 2, 1},
        {"MoveInside", moveBlock, 2, 1},
        {"MoveAtTheBegin", moveBlock, 1, 3},
        {"MoveAtTheEnd", moveBlock, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setText({"abcd", "efgh", "ijkl"});
        // Cleared after setText, so that a set flag could only come from the operation.
        current()->modified = false;
        mark(current(), 1, 3, 3, 2);
        cursorTo(current(), c.line, c.column, 1);
        nextCommand();
        c.operation();
        EXPECT_EQ(text(), (Lines{"abcd", "efgh", "ijkl"}));
        expectBlock(current(), 1, 3, 3, 2);
        EXPECT_FALSE(current()->modified);
        // A cursor in the block is no error: the command does nothing and does not count as
        // failed.
        EXPECT_FALSE(editor.commandFailed);
    }
}

// The line is cut at the cursor, its left part takes the first piece of the block and its right
// part follows the last piece: "xx" and "yy" become "xxc1", "line2", "l3yy". When the target lies
// in the block's first or last line, the cut also goes through a line of the source, yet the
// copied pieces must be those marked before.
TEST_F(BlockOperations, CopyingLinesSplitsTheLineAtTheCursor) {
    using Case = AcrossLinesCase;
    // The block: "c1" of line 1, line 2, "l3" of line 3.
    const std::vector<Case> cases = {
        {"IntoTheMiddleOfALine", 4, 3, {"ab1c1", "line2", "l3l4", "xxc1", "line2", "l3yy"}, 4, 3, 6, 3},
        {"LeftOfTheBlockOnItsFirstLine", 1, 2, {"ac1", "line2", "l3b1c1", "line2", "l3l4", "xxyy"}, 1, 2, 3, 3},
        {"ExactlyAtTheBlockBegin", 1, 4, {"ab1c1", "line2", "l3c1", "line2", "l3l4", "xxyy"}, 1, 4, 3, 3},
        {"BehindTheBlockEnd", 3, 4, {"ab1c1", "line2", "l3lc1", "line2", "l34", "xxyy"}, 3, 4, 5, 3},
    };
    runAcrossLines(cases, copyBlock);
}

TEST_F(BlockOperations, MovingLinesWithinAText) {
    using Case = AcrossLinesCase;
    // The block: "c1" of line 1, line 2, "l3" of line 3.
    const std::vector<Case> cases = {
        {"Downwards", 4, 3, {"ab1l4", "xxc1", "line2", "l3yy"}, 2, 3, 4, 3},
        {"Upwards", 1, 2, {"ac1", "line2", "l3b1l4", "xxyy"}, 1, 2, 3, 3},
        {"BehindTheEndOnItsLine", 3, 4, {"ab1lc1", "line2", "l34", "xxyy"}, 1, 5, 3, 3},
    };
    runAcrossLines(cases, moveBlock);
}

TEST_F(BlockOperations, MovedLinesKeepTheirMarkers) {
    setText({"ab1c1", "line2", "l3l4", "xxyy"});
    block.markers[1] = TextPosition{lineAt(current(), 2), 3};
    lineAt(current(), 2)->flags |= LineHasMarker;
    block.markers[2] = TextPosition{lineAt(current(), 3), 4};  // "4" behind the block
    lineAt(current(), 3)->flags |= LineHasMarker;
    mark(current(), 1, 4, 3, 3);
    cursorTo(current(), 4, 3, 1);
    nextCommand();
    moveBlock();
    ASSERT_EQ(text(), (Lines{"ab1l4", "xxc1", "line2", "l3yy"}));
    EXPECT_EQ(numberOf(current(), block.markers[1].line), 3);
    EXPECT_EQ(block.markers[1].column, 3);
    EXPECT_EQ(numberOf(current(), block.markers[2].line), 1);
    // The "4" stood one column behind the block end. In the joined line "ab1l4" the text from the
    // block end starts at column 4, so the marker goes from column 4 to 5.
    EXPECT_EQ(block.markers[2].column, 5);
}

TEST_F(BlockOperations, BetweenTwoWindows) {
    Window* target = secondWindow({"Ziel", ""});
    Window* source = windowAt(1);
    setText(source, {"eins", "zwei", "drei"});
    source->modified = false;
    target->modified = false;
    mark(source, 1, 3, 3, 2);
    // The operations insert into the current window's text, while the block still points into the
    // other one.
    makeWindowCurrent(2);
    cursorTo(target, 1, 5, 1);
    nextCommand();
    copyBlock();
    // Column 5 is just behind "Ziel", so nothing is left to follow the last piece and "d" stands
    // alone on its line.
    EXPECT_EQ(text(target), (Lines{"Zielns", "zwei", "d", ""}));
    EXPECT_EQ(text(source), (Lines{"eins", "zwei", "drei"}));
    EXPECT_TRUE(target->modified);
    EXPECT_FALSE(source->modified);

    // The copy has moved the block into the target, so the source has to be marked again before
    // the move.
    mark(source, 1, 3, 3, 2);
    cursorTo(target, 4, 1, 1);
    nextCommand();
    moveBlock();
    EXPECT_EQ(text(source), (Lines{"eirei"}));
    EXPECT_EQ(text(target), (Lines{"Zielns", "zwei", "d", "ns", "zwei", "d"}));
    EXPECT_TRUE(source->modified);
    expectBlock(target, 4, 1, 6, 2);
    expectCursor(target, 4, 1);
}

TEST_F(BlockOperations, DeletingTheBlock) {
    // One line: the rest moves left, markers behind move with it, markers
    // inside are cleared.
    setText({"abcdef"});
    // Block columns 2 to 5 hold "bcd". The marker on column 3 lies inside; the one on column 6 is
    // on the "f" and moves left by three.
    block.markers[0] = TextPosition{lineAt(current(), 1), 3};
    block.markers[1] = TextPosition{lineAt(current(), 1), 6};
    lineAt(current(), 1)->flags |= LineHasMarker;
    mark(current(), 1, 2, 1, 5);
    cursorTo(current(), 1, 3, 1);
    nextCommand();
    deleteBlock();
    EXPECT_EQ(text(), Lines{"aef"});
    EXPECT_FALSE(block.markers[0].isSet());
    EXPECT_EQ(block.markers[1].column, 3);
    expectCursor(current(), 1, 2);
    EXPECT_FALSE(block.blockEnd.isSet());
    EXPECT_TRUE(block.blockHidden);

    // Several lines, with the cursor inside: it goes to the block begin, and
    // undelete brings the pieces back, the last one first.
    editState.undeleteLimit = 20;
    setText({"ab1c1", "line2", "l3l4", "xxyy"});
    mark(current(), 1, 4, 3, 3);
    cursorTo(current(), 2, 2, 1);
    nextCommand();
    deleteBlock();
    EXPECT_EQ(text(), (Lines{"ab1l4", "xxyy"}));
    expectCursor(current(), 1, 4);
    cursorTo(current(), 2, 1, 1);
    // The three pieces come back as "l3", "line2" and "c1". Each is put in above the one before,
    // so they end up in their old order, as lines of their own and not joined to the text around
    // them.
    undeleteLine();
    undeleteLine();
    undeleteLine();
    EXPECT_EQ(text(), (Lines{"ab1l4", "c1", "line2", "l3", "xxyy"}));
}

TEST_F(BlockOperations, ALineThatWouldGrowTooLongChangesNothing) {
    // The block has 11 characters, so the line would reach 1001 columns, one more than a line can
    // have.
    const std::string longLine(990, 'x');
    setText({"abcdefghijkl", longLine});
    mark(current(), 1, 1, 1, 12);
    cursorTo(current(), 2, 500, 1);
    nextCommand();
    replies({"\x1b"});
    copyBlock();
    EXPECT_TRUE(shownMessage(Msg::LineTooLong));
    EXPECT_EQ(text(), (Lines{"abcdefghijkl", longLine}));
    // Without this the message from the copy would still be found, and the check after the move
    // would prove nothing.
    forgetSnapshots();
    nextCommand();
    moveBlock();
    EXPECT_TRUE(shownMessage(Msg::LineTooLong));
    EXPECT_EQ(text(), (Lines{"abcdefghijkl", longLine}));
    expectBlock(current(), 1, 1, 1, 12);
}

TEST_F(BlockOperations, AnOperationShortOfMemoryLeavesTheTextAsItWas) {
    // With the budget raised step by step, every attempt either leaves text
    // and block exactly as they were or does the whole operation; some
    // attempts fail after a first split succeeded.
    struct Case {
        const char* name;
        void (*operation)();
        // The memory the operation wants to keep free. It is added to the limit, so that room
        // counts only what is available beyond it.
        int reserve;
        Lines done;
    };
    const Lines before = {"ab1c1", "line2", "l3l4", "xxyy"};
    for (const Case& c : {Case{"Delete", deleteBlock, DeleteReserve, {"ab1l4", "xxyy"}},
                          Case{"Move", moveBlock, MoveReserve, {"ab1l4", "xxc1", "line2", "l3yy"}}}) {
        SCOPED_TRACE(c.name);
        int failures = 0;
        bool succeeded = false;
        for (uint64_t room = 0; room < 2000 && !succeeded; room += 16) {
            // The text is built before heapUsed is read below, so its own memory does not come out
            // of the room being tested.
            setText(before);
            mark(current(), 1, 4, 3, 3);
            cursorTo(current(), 4, 3, 1);
            heapSetLimit(heapUsed() + uint64_t(c.reserve) + room);
            nextCommand();
            // One Escape for each message that a failing attempt may show.
            replies({"\x1b", "\x1b", "\x1b"});
            c.operation();
            // The limit is lifted at once, because the next round needs memory to build its text
            // again.
            heapSetLimit(uint64_t(1) << 30);
            if (text() == c.done) {
                succeeded = true;
            } else {
                // Stops at the first half-done result and names the room that led to it, as later
                // rounds would only hide it.
                ASSERT_EQ(text(), before) << "room " << room;
                expectBlock(current(), 1, 4, 3, 3);
                EXPECT_TRUE(editor.commandFailed);
                ++failures;
            }
        }
        EXPECT_TRUE(succeeded);
        // More than one failure shows that the sweep began below what the operation needs; a first
        // attempt that succeeded would test nothing.
        EXPECT_GT(failures, 1);
    }
}

TEST_F(BlockOperations, CellsBeyondALinesBufferAreBlanks) {
    setText({"ab", "cd"});
    mark(current(), 1, 1, 1, 3);
    // The block is now 39 columns wide, though only two of them hold characters.
    block.blockEnd.column = 40;  // beyond the first line's cells
    cursorTo(current(), 2, 3, 1);
    nextCommand();
    copyBlock();
    EXPECT_EQ(text(), (Lines{"ab", "cdab"}));
    // The width is kept: from column 3 the block reaches 3 + 39 = 42, while the text compares as
    // "cdab" because the blanks at the end do not count.
    expectBlock(current(), 2, 3, 2, 42);
}

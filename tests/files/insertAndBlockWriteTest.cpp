// Inserting a file at the cursor, writing the block, the file-name prompt
// and the emergency save.
#include <string>
#include <vector>

#include "core/block.h"
#include "files/emergencySave.h"
#include "files/fileCommands.h"
#include "files/fileNamePrompt.h"
#include "tests/files/filesFixture.h"
#include "files/textReader.h"

using namespace meridox;

namespace {

using Lines = std::vector<std::string>;

// The tests call the file commands directly on the fixture's editor, with nextCommand before most
// of them and replies supplying the keys for prompts. What they check is the lines in memory, the
// global block and the bytes written. There is one block for all windows, and its ends point to
// lines, so a test marks it after setText has made those lines. Lines and columns count from 1,
// and the end column is the one behind the last character: 1,1 to 1,4 covers "neu".
void markBlock(Window* w, int beginLine, int beginColumn, int endLine, int endColumn) {
    block.blockBegin = TextPosition{EditorTest::lineAt(w, beginLine), beginColumn};
    block.blockEnd = TextPosition{EditorTest::lineAt(w, endLine), endColumn};
    block.blockHidden = false;
}

// Lines are compared by address, not by content. The result is 0 for a line that is not in this
// window's text, which no expected number of 1 or more can match.
int lineNumberOf(const Window* w, const Line* line) {
    int n = 1;
    for (const Line* l = firstLineOf(w); l; l = l->next, ++n)
        if (l == line) return n;
    return 0;
}

}  // namespace

TEST_F(FilesTest, InsertingAFileSplitsTheLineAndMarksTheInsertedText) {
    struct Case {
        const char* name;
        std::string file;
        Lines lines;
        // An endLine of 0 means that no visible block is expected.
        int endLine, endColumn;
    };
    const std::vector<Case> cases = {
        {"WithFinalLineEnd", "x\r\ny\r\n", {"abx", "y", "cd"}, 3, 1},
        {"WithoutFinalLineEnd", "x\r\ny", {"abx", "ycd"}, 2, 2},
        {"OneLineWithoutLineEnd", "x", {"abxcd"}, 1, 4},
        {"EmptyFile", "", {"abcd"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("teil.txt", c.file);
        setText({"abcd"});
        current()->modified = false;
        cursorTo(current(), 1, 3, 1);
        // The block is cleared for each case, so one found afterwards comes from this insertion.
        block = BlockState{};
        nextCommand();
        readTextFile(path("teil.txt"), true);
        EXPECT_EQ(text(), c.lines);
        // This holds for the empty file too, although its text stays "abcd".
        EXPECT_TRUE(current()->modified);
        if (c.endLine == 0) {
            // Either an unset block or a hidden one will do here.
            EXPECT_FALSE(block.blockBegin.isSet() && !block.blockHidden);
            continue;
        }
        EXPECT_FALSE(block.blockHidden);
        EXPECT_EQ(lineNumberOf(current(), block.blockBegin.line), 1);
        EXPECT_EQ(block.blockBegin.column, 3);
        EXPECT_EQ(lineNumberOf(current(), block.blockEnd.line), c.endLine);
        EXPECT_EQ(block.blockEnd.column, c.endColumn);
    }
}

TEST_F(FilesTest, InsertingIntoAnIndentedLineAddsNoBlanks) {
    for (const std::string file : {"x", "x\r\n"}) {
        SCOPED_TRACE(file);
        writeFile("teil.txt", file);
        setText({"    abcd"});
        // With autoIndent on, "cd" must still start in column 1 after the split, without the four
        // blanks of its old line.
        current()->autoIndent = true;
        cursorTo(current(), 1, 7, 1);
        nextCommand();
        readTextFile(path("teil.txt"), true);
        EXPECT_EQ(text(), file == "x" ? Lines{"    abxcd"} : (Lines{"    abx", "cd"}));
    }
}

TEST_F(FilesTest, AnInsertedFileIsReadByItsOwnLineEndsAndTheTextKeepsItsKind) {
    writeFile("dos.txt", "x\r\ny\r\n");
    setText({"a", "b"});
    current()->lineEnds = LineEnds::Unix;
    current()->fileName = path("unix.txt");
    cursorTo(current(), 2, 1, 1);
    nextCommand();
    readTextFile(path("dos.txt"), true);
    EXPECT_EQ(text(), (Lines{"a", "x", "y", "b"}));
    // The DOS file's CR LF only separates its lines while it is read; the save below writes every
    // line with LF.
    EXPECT_EQ(current()->lineEnds, LineEnds::Unix);
    save();
    EXPECT_EQ(readFile("unix.txt"), "a\nx\ny\nb\n");
}

TEST_F(FilesTest, WritingTheBlockTakesExactlyItsCharacters) {
    setText({"hello world", "second", "third line"});
    makeDos(current());
    // From the "w" of "world" to the column behind "third". Line ends are written between the
    // lines, none after the last, and then Ctrl-Z.
    markBlock(current(), 1, 7, 3, 6);
    nextCommand();
    writeBlock(path("block.txt"), false, false);
    EXPECT_FALSE(editor.commandFailed);
    EXPECT_EQ(readFile("block.txt"), "world\r\nsecond\r\nthird\x1A");

    // Ends outside a line's cells read as blanks and are not written.
    setText({"ab", "cd"});
    // Column 40 lies behind "ab", so the first line gives only its line end; column 600 lies
    // behind "cd", so that line is written whole.
    markBlock(current(), 1, 40, 2, 600);
    writeBlock(path("weit.txt"), false, false);
    EXPECT_EQ(readFile("weit.txt"), "\r\ncd\x1A");

    // A Unix text's block goes out with its line ends.
    setText({"u1", "u2"});
    current()->lineEnds = LineEnds::Unix;
    markBlock(current(), 1, 1, 2, 3);
    writeBlock(path("unix.txt"), false, false);
    EXPECT_EQ(readFile("unix.txt"), "u1\nu2");
}

TEST_F(FilesTest, AppendingABlockOverwritesTheCtrlZAtTheEnd) {
    struct Case {
        const char* name;
        std::string before, after;
    };
    // 126 characters, a CR and Ctrl-Z make 128 bytes, so the Ctrl-Z is the very last byte of the
    // record and must still be found.
    const std::string record(126, 'r');
    const std::vector<Case> cases = {
        {"EndingInCtrlZ", "abc\r\n\x1A", "abc\r\nneu\x1A"},
        {"WithoutCtrlZ", "abc", "abcneu\x1A"},
        {"CtrlZClosingAWholeRecord", record + "\r\x1A", record + "\rneu\x1A"},
        {"Empty", "", "neu\x1A"},
    };
    setText({"neu"});
    makeDos(current());
    markBlock(current(), 1, 1, 1, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("ziel.txt", c.before);
        nextCommand();
        // The first flag says that the file exists, the second that the block is appended.
        // Appending makes no backup, unlike overwriting.
        writeBlock(path("ziel.txt"), true, true);
        EXPECT_FALSE(editor.commandFailed);
        EXPECT_EQ(readFile("ziel.txt"), c.after);
        EXPECT_FALSE(exists("ziel.txt.BAK"));
    }
}

TEST_F(FilesTest, OverwritingWithTheBlockKeepsABackup) {
    writeFile("ziel.txt", "alt\r\n");
    setText({"neu"});
    makeDos(current());
    markBlock(current(), 1, 1, 1, 4);
    nextCommand();
    writeBlock(path("ziel.txt"), true, false);
    EXPECT_EQ(readFile("ziel.txt"), "neu\x1A");
    EXPECT_EQ(readFile("ziel.txt.BAK"), "alt\r\n");
}

TEST_F(FilesTest, WritingTheBlockWithoutABlockSaysSo) {
    setText({"abc"});
    nextCommand();
    writeBlockCommand();
    EXPECT_TRUE(shownMessage(Msg::NoBlockMarked));
}

TEST_F(FilesTest, ThePromptAddsTheDefaultExtensionAndHoldsLongNames) {
    struct Case {
        const char* extension;
        std::string typed, result;
    };
    const std::string longName(240, 'n');
    // The extension is added only to a name without a dot, so "README." stays as typed. Blanks
    // around the name are cut, those inside it kept.
    const std::vector<Case> cases = {
        {"", "brief", "brief"},        {"TXT", "brief", "brief.TXT"}, {"TXT", "README.", "README."},
        {"TXT", "  a b.c  ", "a b.c"}, {"", longName, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        settings.defaultExtension = c.extension;
        std::string remembered;
        nextCommand();
        replies({c.typed + "\r"});
        EXPECT_EQ(promptFileName(Msg::FileToWrite, remembered, true), path(c.result));
    }
    nextCommand();
    // Esc gives an empty result even though a name is remembered.
    std::string remembered = "x";
    replies({"\x1b"});
    EXPECT_EQ(promptFileName(Msg::FileToWrite, remembered, true), "");
}

TEST_F(FilesTest, AnEmergencyWritesEveryModifiedTextBesideItsFileOrAtHome) {
    // A named text, a text without a name, and a text whose folder is gone.
    setText({"eins"});
    makeDos(current());
    current()->fileName = path("notiz.txt");
    current()->modified = true;
    ASSERT_TRUE(splitWindow(1));
    // The test raises the count itself after each split.
    ++windows.windowCount;
    Window* second = windowAt(2);
    setText(second, {"zwei"});
    second->modified = true;
    second->lineEnds = LineEnds::Unix;
    ASSERT_TRUE(splitWindow(1));
    ++windows.windowCount;
    // Splitting window 1 again makes the newest window number 2, so the pointer taken before is
    // the way to the "zwei" text, not its number.
    Window* third = windowAt(2);
    setText(third, {"drei"});
    makeDos(third);
    third->fileName = path("fehlt/text.txt");
    third->modified = true;
    emergencySave();
    EXPECT_EQ(readFile("notiz.txt.SAV"), "eins\x1A");
    // This text never got a file name, so it goes to the home folder as NONAME; being a Unix text,
    // it ends in LF without Ctrl-Z.
    EXPECT_EQ(readFile("home/NONAME.SAV"), "zwei\n");
    // The folder "fehlt" does not exist, so only the last part of the path is used, in the home
    // folder.
    EXPECT_EQ(readFile("home/text.txt.SAV"), "drei\x1A");
    // An emergency save must not stop for a key.
    EXPECT_EQ(waits(), 0);
}

TEST_F(FilesTest, AWindowThatTakesAnotherTextForgetsItsPaginationAndTemporaryMargin) {
    writeFile("a.txt", "a1\r\na2\r\n");
    writeFile("b.txt", "b1\r\n");
    load("a.txt");
    ASSERT_TRUE(splitWindow(1));
    ++windows.windowCount;
    Window* second = windowAt(2);
    // Both pointers lead into lines of window 1's text, and the margins differ (20 and 8), so each
    // reset shows. It is called before each load because the load before has cleared them.
    auto pointIntoTheText = [&] {
        second->paginationResume = lineAt(windowAt(1), 2);
        second->tempMarginLine = lineAt(windowAt(1), 2);
        second->leftMargin = 20;
        second->permanentLeftMargin = 8;
    };
    auto expectForgotten = [&] {
        EXPECT_EQ(second->paginationResume, nullptr);
        EXPECT_EQ(second->tempMarginLine, nullptr);
        EXPECT_EQ(second->leftMargin, second->permanentLeftMargin);
    };
    // Sharing the text of window 1.
    makeWindowCurrent(2);
    pointIntoTheText();
    nextCommand();
    loadFile(path("a.txt"));
    // Loading a file that another window already shows shares its text instead of making a second
    // one.
    ASSERT_EQ(second->textId, windowAt(1)->textId);
    expectForgotten();
    // F3 to another file: the old text stays, shown in window 1.
    pointIntoTheText();
    nextCommand();
    replies({path("b.txt") + "\r"});
    editOtherFile();
    // The line end after "b1" leaves an empty last line in memory.
    EXPECT_EQ(text(second), (Lines{"b1", ""}));
    EXPECT_EQ(text(windowAt(1)), (Lines{"a1", "a2", ""}));
    expectForgotten();
}

TEST_F(FilesTest, ChangingTheDirectory) {
    std::filesystem::create_directory(path("unter"));
    nextCommand();
    replies({"unter/\r"});  // typed over the proposed directory
    changeDirectory();
    EXPECT_EQ(std::filesystem::current_path().string() + "/", path("unter/"));
    nextCommand();
    // The wrong name brings the message, Esc then ends the command, and the directory stays
    // "unter/".
    replies({"fehlt\r", "\x1b"});
    changeDirectory();
    EXPECT_TRUE(shownMessage(Msg::InvalidPath));
    EXPECT_EQ(std::filesystem::current_path().string() + "/", path("unter/"));
}

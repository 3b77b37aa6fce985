// How lines become the bytes of a file, and the backups beside it.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/fileCommands.h"
#include "tests/files/filesFixture.h"

using namespace meridox;

namespace {

// A case that names no more than lines and bytes is a DOS text with Absent, so a line end after
// its last text can only come from an empty last line: {"a", "b", ""} ends in "b\r\n", {"a", "b"}
// in plain "b".
struct WriteCase {
    const char* name;
    std::vector<std::string> lines;
    std::string bytes;
    LineEnds kind = LineEnds::Dos;
    bool spacesAsTabs = false;
    FinalLineEnd finalLineEnd = FinalLineEnd::Absent;  // as a loaded DOS text
};

std::string blanks(int n) { return std::string(size_t(n), ' '); }

}  // namespace

// The tab cases count columns from 0 with stops every 8. In "ab", 14 blanks and "c", the blanks
// fill columns 2 to 15 and pass stops 8 and 16, hence two tabs. The quoted part of the next such
// case is 12 wide, so its 12 blanks run to column 24 and again give two.
TEST_F(FilesTest, WritingTurnsLinesIntoBytes) {
    const std::vector<WriteCase> cases = {
        {"LineEndsBetweenLinesAndCtrlZAtTheEnd", {"a", "b", ""}, "a\r\nb\r\n\x1A"},
        {"NoLineEndAfterTheLastLine", {"a", "b"}, "a\r\nb\x1A"},
        {"TrailingBlanksAreNeverWritten", {"a   ", "   "}, "a\r\n\x1A"},
        {"UnixTextWithLfAndNoCtrlZ", {"a", "b"}, "a\nb\n", LineEnds::Unix, false, FinalLineEnd::UnlessEmpty},
        {"AnEmptyLastLineOfAUnixTextIsALine",
         {"a", "b", ""},
         "a\nb\n\n",
         LineEnds::Unix,
         false,
         FinalLineEnd::UnlessEmpty},
        {"AnEmptyNewUnixTextIsAnEmptyFile", {""}, "", LineEnds::Unix, false, FinalLineEnd::UnlessEmpty},
        {"ANewDosTextEndsWithALineEnd", {"a"}, "a\r\n\x1A", LineEnds::Dos, false, FinalLineEnd::UnlessEmpty},
        {"AnEmptyNewDosTextIsItsCtrlZ", {""}, "\x1A", LineEnds::Dos, false, FinalLineEnd::UnlessEmpty},
        {"AUnixTextWhoseFileEndedWithALineEnd", {""}, "\n", LineEnds::Unix, false, FinalLineEnd::Present},
        {"AUnixTextWhoseFileEndedWithout", {"a", "b"}, "a\nb", LineEnds::Unix, false, FinalLineEnd::Absent},
        {"BlanksReachingTabColumnsBecomeTabs", {"ab" + blanks(14) + "c"}, "ab\t\tc\x1A", LineEnds::Dos, true},
        {"ASingleBlankBeforeATabColumnStays", {"abcdefg b"}, "abcdefg b\x1A", LineEnds::Dos, true},
        {"BlanksInsideQuotesStay",
         {"'" + blanks(10) + "'" + blanks(12) + "z"},
         "'" + blanks(10) + "'\t\tz\x1A",
         LineEnds::Dos,
         true},
        {"AnEscapedDoubleQuoteDoesNotClose",
         {"\"a\\\"    b\"" + blanks(14) + "c"},
         "\"a\\\"    b\"\t\tc\x1A",
         LineEnds::Dos,
         true},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A global setting, so it is set for each case; otherwise the tab cases would depend on
        // what ran before them.
        settings.writeSpacesAsTabs = c.spacesAsTabs;
        setText(c.lines);
        current()->lineEnds = c.kind;
        // UnlessEmpty leaves out the last line end only when the text is a single empty line: {""}
        // gives no bytes, {"a", "b", ""} gives "a\nb\n\n". Present writes it even for {""}.
        current()->finalLineEnd = c.finalLineEnd;
        current()->fileName = path("out.txt");
        // Set beforehand so that the check at the end shows the save cleared it.
        current()->modified = true;
        save();
        EXPECT_FALSE(editor.commandFailed);
        EXPECT_EQ(readFile("out.txt"), c.bytes);
        EXPECT_FALSE(current()->modified);
    }
}

// Many buffer loads of lines of every length, plain and with letters
// beyond ASCII, in each kind of file: saved again, the file is the same
// (a DOS text gains its Ctrl-Z), whichever line meets a buffer's end.
TEST_F(FilesTest, ALongTextGoesBackByteForByte) {
    struct Case {
        const char* name;
        const char* lineEnd;
        const char* letter;  // in the file's own bytes
        std::string added;   // by the save
    };
    const Case cases[] = {
        {"DosUtf8", "\r\n", "\xC3\xA4", "\x1A"},
        {"UnixUtf8", "\n", "\xC3\x9F", ""},
        {"DosCodePage437", "\r\n", "\x84", "\x1A"},
        {"UnixCodePage437", "\n", "\xE1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        for (int i = 0; i < 600; ++i) {
            // 37 and 151 share no factor, so any 151 lines in a row have each length from 0 to 150
            // once. No line holds a blank, so nothing is trimmed on the way back.
            std::string line(size_t(i * 37 % 151), char('a' + i % 26));
            if (i % 3 == 1 && !line.empty()) line.replace(size_t(i * 5) % line.size(), 1, c.letter);
            bytes += line + c.lineEnd;
        }
        writeFile("lang.txt", bytes);
        load("lang.txt");
        current()->modified = true;
        save();
        EXPECT_FALSE(editor.commandFailed);
        // Compared inside EXPECT_TRUE, so a failure does not print two texts of some 45,000 bytes.
        EXPECT_TRUE(readFile("lang.txt") == bytes + c.added);
    }
}

TEST_F(FilesTest, ExpandedTabsAndCompressedBlanksMeetAgain) {
    // Loading turns the tab after "a" into 7 blanks and the two leading tabs into 16; with this
    // setting the save must find the same tabs again.
    settings.writeSpacesAsTabs = true;
    writeFile("t.txt", "a\tb\r\n\t\tx\r\n");
    load("t.txt");
    current()->modified = true;
    save();
    EXPECT_EQ(readFile("t.txt"), "a\tb\r\n\t\tx\r\n\x1A");
}

TEST_F(FilesTest, SavingOverAFileKeepsTheOldOneAsItsBackup) {
    struct Case {
        const char* file;
        const char* backup;
    };
    for (const Case& c :
         {Case{"LETTER.TXT", "LETTER.TXT.BAK"}, Case{"README", "README.BAK"}, Case{"notes.txt", "notes.txt.BAK"},
          Case{"notes.md", "notes.md.BAK"}, Case{".profile", ".profile.BAK"}}) {
        SCOPED_TRACE(c.file);
        writeFile(c.file, "old\r\n");
        // A backup from an earlier save is already there and has to give way to the newer "old"
        // text.
        writeFile(c.backup, "older\r\n");
        load(c.file);
        setText({"new"});
        current()->modified = true;
        save();
        // The loaded file made this a DOS text, so the replaced line gets a Ctrl-Z but no line
        // end.
        EXPECT_EQ(readFile(c.file), "new\x1A");
        EXPECT_EQ(readFile(c.backup), "old\r\n");
    }
    // No temporary file is left behind.
    EXPECT_EQ(entriesIn(folder), 1 + 10);  // home + five files + five backups, notes.txt and notes.md each its own
}

TEST_F(FilesTest, SavingANewFileMakesNoBackup) {
    setText({"x"});
    current()->fileName = path("neu.txt");
    current()->modified = true;
    save();
    // Neither kind nor final line end is set here, so this also checks what a new text starts
    // with: LF, written after the last line too.
    EXPECT_EQ(readFile("neu.txt"), "x\n");
    EXPECT_FALSE(exists("neu.txt.BAK"));
}

TEST_F(FilesTest, SavingToADeviceWritesNoCtrlZ) {
    // A pseudo-terminal in raw mode stands in for a printer device.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string device = ptsname(master);
    // The slave can be opened only after grantpt and unlockpt. It stays open until the end, so the
    // raw mode and the written bytes outlast the editor's own use of the device.
    const int slave = open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios raw{};
    tcgetattr(slave, &raw);
    // Without raw mode the terminal would turn each LF into CR LF, and "\r\n" would arrive as
    // "\r\r\n".
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);

    setText({"a", "b"});
    makeDos(current());
    current()->modified = true;
    nextCommand();
    writeText(device, true);
    EXPECT_FALSE(editor.commandFailed);
    char got[16] = {};
    const ssize_t n = read(master, got, sizeof got);
    // A failed read returns -1; taken as 0 it gives an empty string and a plain mismatch instead
    // of a huge length.
    EXPECT_EQ(std::string(got, size_t(std::max<ssize_t>(n, 0))), "a\r\nb");
    close(slave);
    close(master);
}

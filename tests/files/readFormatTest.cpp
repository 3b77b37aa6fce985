// How the bytes of a file become lines.
#include <string>
#include <vector>

#include "tests/files/filesFixture.h"

using namespace meridox;

namespace {

std::string repeat(char c, size_t n) { return std::string(n, c); }

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // the loaded text; a DOS text's empty last line included
    LineEnds kind = LineEnds::Dos;
    bool dosNewTexts = false;  // MERIDOX_NEWTEXT=dos
};

std::vector<ReadCase> readCases() {
    std::vector<ReadCase> cases = {
        {"LineEndsAfterEveryLine", "a\r\nb\r\n", {"a", "b", ""}},
        {"LastLineWithoutLineEnd", "a\r\nb", {"a", "b", ""}},
        {"EmptyFile", "", {""}, LineEnds::Unix},
        {"EmptyFileWithDosNewTexts", "", {"", ""}, LineEnds::Dos, true},
        {"LoneCrAndLoneLfAfterDosLineEndAreCharacters", "a\r\nb\rc\nd\r\n", {"a", "b\rc\nd", ""}},
        {"TextAfterCtrlZIsIgnored",
         "a\r\nb\x1A"
         "c\r\nd",
         {"a", "b", ""}},
        {"NulAndControlBytesStay", std::string("x\0y\x01\r\n", 6), {std::string("x\0y\x01", 4), ""}},
        {"Line2500IsCutInto998Pieces",
         repeat('x', 2500) + "\r\n",
         {repeat('x', 998), repeat('x', 998), repeat('x', 504), ""}},
        {"Line998StaysWhole", repeat('y', 998) + "\r\n", {repeat('y', 998), ""}},
        {"Line999Is998AndOne", repeat('y', 999) + "\r\n", {repeat('y', 998), "y", ""}},
        {"UnixText", "a\nb\n", {"a", "b"}, LineEnds::Unix},
        {"UnixTextWithoutLastLineEnd", "a\nb", {"a", "b"}, LineEnds::Unix},
        {"UnixTextEndingInAnEmptyLine", "a\n\n", {"a", ""}, LineEnds::Unix},
        {"UnixTextKeepsCrAndCtrlZ",
         "a\nb\r\n\x1A"
         "c\n",
         {"a", "b\r",
          "\x1A"
          "c"},
         LineEnds::Unix},
        {"CtrlZBeforeTheFirstLineEndMakesADosText", "a\x1A\nb\n", {"a", ""}},
        {"NoLineEndAtAllIsANewTextsKind", "abc", {"abc"}, LineEnds::Unix},
        {"NoLineEndAtAllWithDosNewTextsIsADosText", "abc", {"abc", ""}, LineEnds::Dos, true},
        {"TabsExpandToTabWidth", "a\tb\r\n\tc\r\n", {"a       b", "        c", ""}},
    };
    // The CR of a line end as the last byte of a buffer load, its LF as
    // the first of the next.
    {
        std::string bytes;
        std::vector<std::string> lines;
        for (int i = 0; i < 40; ++i) {
            bytes += repeat('a', 98) + "\r\n";
            lines.push_back(repeat('a', 98));
        }
        bytes += repeat('b', 95) + "\r\n" + "end\r\n";
        lines.push_back(repeat('b', 95));
        lines.push_back("end");
        lines.push_back("");
        cases.push_back({"LineEndSplitAcrossBufferLoads", bytes, lines});
    }
    // A fragment at the end of a load whose last pass ends at a Ctrl-Z.
    {
        std::string bytes;
        std::vector<std::string> lines;
        for (int i = 0; i < 31; ++i) {
            bytes += repeat('c', 98) + "\r\n";
            lines.push_back(repeat('c', 98));
        }
        bytes +=
            "tail\x1A"
            "gone";
        lines.push_back("tail");
        lines.push_back("");
        cases.push_back({"FragmentBeforeCtrlZIsTheLastLine", bytes, lines});
    }
    // Tabs that would carry a line past 999 cells continue on a new line.
    {
        std::string bytes = repeat('a', 900) + repeat('\t', 20) + "xyz\r\n";
        cases.push_back(
            {"TabsBeyondTheLastCellContinueOnANewLine", bytes, {repeat('a', 900), repeat(' ', 64) + "xyz", ""}});
    }
    return cases;
}

// Vector of names for the failure message.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += "[";
        out += l.substr(0, 20);
        out += l.size() > 20 ? "...](" + std::to_string(l.size()) + ")" : std::string("]");
    }
    return out;
}

}  // namespace

TEST_F(FilesTest, ReadingTurnsBytesIntoLines) {
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        dosNewTexts(c.dosNewTexts);
        writeFile("in.txt", c.bytes);
        load("in.txt");
        EXPECT_FALSE(editor.commandFailed);
        EXPECT_EQ(text(), c.lines) << joined(text());
        EXPECT_EQ(current()->lineEnds, c.kind);
        // Text behind a DOS text's Ctrl-Z is left out: the text is marked
        // incomplete, so that it does not replace its file unasked.
        const size_t eof = c.bytes.find('\x1A');
        const bool cut = c.kind == LineEnds::Dos && eof != std::string::npos && eof + 1 < c.bytes.size();
        EXPECT_EQ(current()->modified, cut);
        EXPECT_EQ(current()->incomplete, cut);
        EXPECT_EQ(current()->cursorColumn, 1);
        EXPECT_EQ(current()->currentLine, firstLineOf(current()));
    }
}

TEST_F(FilesTest, TabsStayCharactersWhenNotReadAsSpaces) {
    settings.readTabsAsSpaces = false;
    writeFile("t.txt", "a\tb\r\n");
    load("t.txt");
    EXPECT_EQ(text(), (std::vector<std::string>{"a\tb", ""}));
}

TEST_F(FilesTest, WordStarModeClearsHighBitsAndTurnsDotLinesIntoFormatLines) {
    settings.readWordStarFormat = true;
    writeFile("ws.txt", std::string(".pa\r\n..x\r\nsoft\x8D\nH\xE1llo\r\n. y\r\n"));
    load("ws.txt");
    EXPECT_EQ(text(), (std::vector<std::string>{"@pa", "@@x", "soft", "Hallo", "@ y", ""}));
    EXPECT_EQ(current()->lineEnds, LineEnds::Dos);
}

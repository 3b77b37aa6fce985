// The information screen, its counts and the free-memory note.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "command/programVersion.h"
#include "tests/edit/editFixture.h"
#include "edit/paginationLink.h"
#include "edit/programInfo.h"
#include "platform/cp437.h"
#include "platform/dosClock.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// The text of a row of the box, from its text column to the frame.
std::string boxLine(const Harness& h, int row) {
    std::string text = h.row(row).substr(25);
    return text.substr(0, text.find('\xBA'));
}

// A string of nothing but blanks becomes empty: find_last_not_of gives npos, and npos + 1 is 0.
std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

struct CountCase {
    const char* name;
    std::string bytes;  // of a.txt; none: a new file
    const char* typed;
    const char* lines;
    const char* size;
    const char* words;
};

TEST(ProgramInfo, CountsTheTextAsItLiesOnDisk) {
    // Sizes are bytes on disk: 17 + 2 + 17 + 2 = 38 for the CR LF text, and 18 for the UTF-8 one,
    // where ü takes 2 bytes and the dash and the euro sign 3 each. The CR LF text counts the empty
    // line after its last line end, hence 3 lines; "a\nb\n" has just 2. In the UTF-8 line only
    // Müller is a word, not the dash, the digit or the euro sign.
    const CountCase cases[] = {
        {"CR LF", "M\x81ller's 2 H\x84user\r\nEr kam. Sie ging.\r\n", "", " 3 Zeilen", " 38 Bytes", " 8 Worte"},
        {"one of each", "", "Wort", " 1 Zeilen", " 5 Bytes", " 1 Wort"},
        {"Unix line ends", "a\nb\n", "", " 2 Zeilen", " 4 Bytes", " 2 Worte"},
        {"Unix text without the last line end", "a\nb", "", " 2 Zeilen", " 3 Bytes", " 2 Worte"},
        {"UTF-8: letters beyond ASCII make words", "M\xC3\xBCller \xE2\x80\x93 5 \xE2\x82\xAC\n", "", " 1 Zeilen",
         " 18 Bytes", " 1 Wort"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> files;
        if (!c.bytes.empty()) files["a.txt"] = c.bytes;
        Harness h({"a.txt"}, files);
        h.keys(std::string(c.typed) + "^J^V");
        EXPECT_EQ(trimmed(boxLine(h, 9)), " Aktuelle Datei:") << h.screenDump();
        EXPECT_EQ(trimmed(boxLine(h, 10)), " " + h.path("a.txt"));
        EXPECT_EQ(trimmed(boxLine(h, 11)), *c.typed ? " Geändert"_cp : " Nicht geändert"_cp);
        EXPECT_EQ(trimmed(boxLine(h, 12)), c.lines);
        EXPECT_EQ(trimmed(boxLine(h, 13)), c.size);
        EXPECT_EQ(trimmed(boxLine(h, 14)), c.words);
        // This row is for the page count and stays empty while page breaks are off.
        EXPECT_EQ(trimmed(boxLine(h, 15)), "");
        h.keys("<Esc>");
        EXPECT_EQ(h.row(12).find('\xBA'), std::string::npos) << h.screenDump();
    }
}

// Clock, free memory and disk space vary from run to run, so their rows are matched by pattern
// only; the system name and the folder are compared with values taken at run time.
TEST(ProgramInfo, ShowsTheMachine) {
    Harness h({"a.txt"}, {{"a.txt", "x\r\n"}});
    h.keys("x^J^V");
    EXPECT_EQ(trimmed(boxLine(h, 11)), " Geändert"_cp);
    EXPECT_NE(h.row(8).find(" Programminfo MERIDOX " + std::string(programVersion()) + " "), std::string::npos)
        << h.screenDump();
    EXPECT_TRUE(std::regex_match(
        trimmed(boxLine(h, 17)),
        std::regex(" ([1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)  [A-Z][a-z\\x84]{2} [1-9][0-9]?, [0-9]{4}")))
        << boxLine(h, 17);
    EXPECT_TRUE(std::regex_match(trimmed(boxLine(h, 18)), std::regex(" [0-9]+ Bytes Speicher frei"))) << boxLine(h, 18);
    utsname names{};
    uname(&names);
    EXPECT_EQ(trimmed(boxLine(h, 19)).substr(0, 14 + strlen(names.sysname)),
              std::string(" DOS-Version: ") + names.sysname);
    EXPECT_TRUE(std::regex_match(trimmed(boxLine(h, 20)), std::regex(" [0-9]+  Bytes auf Disk frei")))
        << boxLine(h, 20);
    EXPECT_EQ(trimmed(boxLine(h, 21)), "  Aktuelles Verzeichnis:");
    EXPECT_EQ(trimmed(boxLine(h, 22)), " " + h.workFolder);
    EXPECT_NE(h.row(1).find("<Esc> zum Fortfahren"), std::string::npos);
    // Only Esc closes it.
    h.keys("q<Enter><F2>");
    EXPECT_NE(h.row(8).find(" Programminfo "), std::string::npos) << h.screenDump();
    h.keys("<Esc>");
    EXPECT_EQ(h.row(8).find(" Programminfo "), std::string::npos) << h.screenDump();
}

TEST(ProgramInfo, PagesWithPageBreaksShown) {
    std::string text;
    for (int i = 1; i <= 130; ++i) text += "Zeile\r\n";
    Harness h({"a.txt"}, {{"a.txt", text}});
    // With the empty line at the end there are 131 lines: 1 to 60, 61 to 120 and 121 to 131 make 3
    // pages.
    h.keys("^O^B^J^V");
    // 60 text lines to a page; a build without pagination leaves the line empty.
    EXPECT_EQ(trimmed(boxLine(h, 15)), " 3 Seiten") << h.screenDump();
}

TEST(ProgramInfo, ALongNameKeepsTheBoxOnTheScreen) {
    const std::string name = std::string(150, 'n') + ".txt";
    Harness h({name}, {});
    h.keys("^J^V");
    // Index 79 is the last of 80 columns: the right frame has to stand there on each row of the
    // box, however long the name is.
    for (int r = 9; r <= 22; ++r) EXPECT_EQ(h.row(r)[79], '\xBA') << r << "\n" << h.screenDump();
    EXPECT_EQ(h.row(8)[79], '\xBB');
    EXPECT_EQ(h.row(23)[79], '\xBC');
    const std::string shown = boxLine(h, 10);
    EXPECT_EQ(shown.substr(0, 2), " \xAE");
    EXPECT_EQ(trimmed(shown).substr(trimmed(shown).size() - 8), "nnnn.txt");
}

TEST(FreeMemory, AMessageBoxClosedByEsc) {
    Harness h({"a.txt"}, {{"a.txt", "x\r\n"}});
    h.keys("^J^R");
    const std::regex box(".* [0-9]+ Bytes Speicher frei-  <Esc> zum Fortfahren .*");
    bool found = false;
    for (int r = 2; r <= 25; ++r) found = found || std::regex_match(h.row(r), box);
    EXPECT_TRUE(found) << h.screenDump();
    h.keys("<Enter>");
    EXPECT_NE(h.screenDump().find("Speicher frei"), std::string::npos);
    h.keys("<Esc>");
    EXPECT_EQ(h.screenDump().find("Speicher frei"), std::string::npos);
}

using InfoTest = EditFixture;

// Counting gives way to a waiting key: the rows for lines and words stay empty, while the modified
// note, which needs no count, and the free memory still appear. With no window open the modified
// note is missing too.
TEST_F(InfoTest, AKeyLeavesTheCountsEmpty) {
    setText({"eins zwei", "drei"});
    struct {
        const char* name;
        bool keyFirst;
        int windowCount;
        bool modifiedRow;
        const char* linesRow;
    } cases[] = {
        {"counted", false, 1, true, " 2 Zeilen"},
        {"a key waits", true, 1, true, ""},
        {"no text open", false, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        windows.windowCount = c.windowCount;
        // Older snapshots are dropped so that the last one comes from this run. The key has to
        // wait before the command starts, or it could not keep the counts from being made.
        forgetSnapshots();
        if (c.keyFirst) pushKeys("x");
        run(programInfo);
        const std::string screen = snapshots().back().text();
        const auto rowOf = [&](int r) {
            // A snapshot row takes 81 characters, 80 cells and a line break, so the text of row 11
            // starts at 10 * 81 + 25 = 835. The 54 cells stop just before the last column.
            std::string line = screen.substr(size_t(r - 1) * 81 + 25, 54);
            return trimmed(line.substr(0, line.find('\xBA')));
        };
        EXPECT_EQ(rowOf(11), c.modifiedRow ? " Nicht geändert"_cp : "");
        EXPECT_EQ(rowOf(12), c.linesRow);
        EXPECT_EQ(rowOf(14), c.keyFirst || c.windowCount == 0 ? "" : " 3 Worte");
        EXPECT_NE(rowOf(18).find("Speicher frei"), std::string::npos);
    }
}

TEST(InfoTexts, WordsAndTimes) {
    // A plain TEST has no fixture, so it starts and stops the editor itself. The time table needs
    // no window and is checked after the stop.
    EditorTest::start();
    Window* w = windows.currentWindow;
    // Apostrophe and hyphen belong to a word, so "it's well-known" has 2 and "--" has 1; a digit
    // separates, so "a1b" has 2. The umlauts of code page 437 separate as well: M, ller's, H and
    // user make 4.
    const struct {
        const char* line;
        int64_t words;
    } words[] = {{"M\x81ller's 2 H\x84user", 4}, {"it's well-known", 2}, {"", 0}, {"a1b", 2}, {"--", 1}};
    for (const auto& c : words) {
        EditorTest::setText(w, {c.line});
        EXPECT_EQ(wordsInLine(w->currentLine), c.words) << c.line;
    }
    EditorTest::stop();

    // The clock has 12 hours: 15 becomes 3 PM, 0 becomes 12 AM and 12 stays 12 PM. Minutes and
    // seconds are padded to two digits, hour and day are not. The last number of each date, the
    // weekday, does not appear in the text.
    const struct {
        DosTime time;
        DosDate date;
        std::string text;
    } times[] = {
        {{15, 7, 45, 0}, {1992, 3, 5, 4}, " 3:07:45 PM  M\x84r 5, 1992"},
        {{0, 5, 9, 0}, {2024, 1, 31, 3}, " 12:05:09 AM  Jan 31, 2024"},
        {{12, 0, 0, 0}, {1999, 12, 24, 5}, " 12:00:00 PM  Dez 24, 1999"},
        {{11, 59, 59, 0}, {2000, 10, 1, 0}, " 11:59:59 AM  Okt 1, 2000"},
    };
    for (const auto& c : times) EXPECT_EQ(timeAndDateText(c.time, c.date), c.text);
}

}  // namespace

// The directory browser as a user meets it: keys and mouse reports in,
// the screen and the opened files out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tempDir.h"
#include "config/settings.h"
#include "core/window.h"
#include "platform/cp437.h"
#include "search/strings.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// Box-drawing bytes of code page 437. The tee marks the screen row above the list and the corner
// the row below it.
constexpr char FrameVertical = '\xB3', ListTopTee = '\xC3', BottomLeft = '\xC0';

// The rows of the list area, the frame cut off.
std::vector<std::string> listRows(const Harness& h) {
    std::vector<std::string> rows;
    // Without a tee on the screen r ends at 26 and the next loop does not run, so the result is
    // empty. The tests use that to tell that the browser is closed.
    int r = 1;
    while (r <= 25 && h.row(r).find(ListTopTee) == std::string::npos) ++r;
    for (++r; r <= 25 && h.row(r).find(BottomLeft) == std::string::npos; ++r) {
        const std::string row = h.row(r);
        const size_t from = row.find(FrameVertical), to = row.rfind(FrameVertical);
        // A row with fewer than two vertical bars is not a list row and ends the list.
        if (from == std::string::npos || to <= from) break;
        rows.push_back(row.substr(from + 1, to - from - 1));
    }
    return rows;
}

// The names on the page in order: the first word of each row in the
// detailed view, every word in the grid.
std::vector<std::string> listed(const Harness& h, bool grid = false) {
    std::vector<std::string> names;
    for (const std::string& row : listRows(h)) {
        std::istringstream words(row);
        std::string word;
        // Names are split at blanks, so the test files must have names without any; an empty grid
        // cell adds nothing.
        while (words >> word) {
            names.push_back(word);
            if (!grid) break;
        }
    }
    return names;
}

// Sets access and modification time alike. The ASSERT leaves only this helper, not the test that
// calls it, though the test is still marked as failed.
void setTime(const Harness& h, const std::string& name, long long seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, h.path(name).c_str(), times, 0), 0) << name;
}

using Names = std::vector<std::string>;

TEST(BrowserScenario, AMaskInTheOpenPromptOpensTheBrowserAndChoosingOpensTheFile) {
    // The first list is the command line, the map the files on disk.
    Harness h({"a.txt"}, {{"a.txt", "eins\r\n"}, {"b.txt", "zwei\r\n"}, {"c.doc", "drei\r\n"}});
    h.keys("<F3>*.txt<Enter>");
    EXPECT_EQ(listed(h), (Names{"a.txt", "b.txt"})) << h.screenDump();
    EXPECT_TRUE(h.shows("Anzahl Dateien: 2")) << h.screenDump();
    // Two files of 6 bytes each, CR and LF included.
    EXPECT_TRUE(h.shows("Anzahl der Bytes: 12"));
    // Esc gives no name: the prompt asks again, and the mask opens it again.
    h.keys("<Esc>");
    EXPECT_TRUE(listed(h).empty());
    EXPECT_TRUE(h.shows("Pfadname")) << h.screenDump();
    // The first Enter accepts the mask still standing in the prompt, Dn goes from a.txt to b.txt,
    // and the last Enter opens it.
    h.keys("<Enter><Dn><Enter>");
    EXPECT_EQ(h.window()->fileName, h.path("b.txt"));
    EXPECT_EQ(h.row(3).substr(0, 5), "zwei ") << h.screenDump();
}

TEST(BrowserScenario, SortKeysOrderTheList) {
    // The sizes 0, 5, 7, 1, 3 and 2 all differ, so the order by size has no ties.
    Harness h({"x"}, {{"x", ""},
                      {"README.TXT", "12345"},
                      {"README.DOC", "1234567"},
                      {"b.bak", "1"},
                      {"A.doc", "123"},
                      {"ab", "12"}});
    // The times are based on noon UTC, so the dates checked below hold in nearly every time zone.
    setTime(h, "README.TXT", 7258161600);  // 2200: beyond 32-bit and packed DOS dates
    setTime(h, "README.DOC", -616852800);  // 1950
    setTime(h, "b.bak", 2214216000);       // 2040
    setTime(h, "A.doc", 989064000);        // 2001
    // One and two minutes after A.doc on the same day, so the order by date must look at the time
    // too.
    setTime(h, "ab", 989064000 + 60);
    setTime(h, "x", 989064000 + 120);
    h.keys("<F3>*.*<Enter>");
    struct Case {
        const char* what;
        const char* keys;
        Names expected;
    };
    // The cases build on each other in one browser: AltO alone turns the date order of the case
    // before it, and the last case has to turn it back before sorting by name. Names compare
    // without regard to case, and files without an extension come first by extension.
    const std::vector<Case> cases = {
        {"by name at first, an extension after its name, a prefix first",
         "",
         {"A.doc", "ab", "b.bak", "README.DOC", "README.TXT", "x"}},
        {"by extension, then name", "<AltE>", {"ab", "x", "b.bak", "A.doc", "README.DOC", "README.TXT"}},
        {"by size", "<AltS>", {"x", "b.bak", "ab", "A.doc", "README.TXT", "README.DOC"}},
        {"by date for every year", "<AltT>", {"README.DOC", "A.doc", "ab", "x", "b.bak", "README.TXT"}},
        {"descending is the list from its end", "<AltO>", {"README.TXT", "b.bak", "x", "ab", "A.doc", "README.DOC"}},
        {"and back", "<AltO><AltN>", {"A.doc", "ab", "b.bak", "README.DOC", "README.TXT", "x"}},
    };
    for (const Case& c : cases) {
        h.keys(c.keys);
        EXPECT_EQ(listed(h), c.expected) << c.what << "\n" << h.screenDump();
    }
    EXPECT_TRUE(h.shows("15.Jun 1950")) << h.screenDump();
    EXPECT_TRUE(h.shows("01.Jan 2200"));
    EXPECT_TRUE(h.shows("01.Mär 2040"_cp));
    // The help shows the order in use.
    h.keys("<AltS><AltO><F1>");
    EXPECT_TRUE(h.shows(" Aktuell:  GR\x99SSE in ABSTEIGENDER Folge (normal) ")) << h.screenDump();
    // This key closes the help; by size descending, README.DOC with its 7 bytes leads.
    h.keys("x");
    EXPECT_EQ(listed(h).front(), "README.DOC");
}

TEST(BrowserScenario, ZoomShowsMoreRowsAndTheGridFiveNamesARow) {
    std::map<std::string, std::string> files;
    // The leading zero makes the order by name the order by number, f02 before f10.
    for (int i = 1; i <= 20; ++i) files["f" + std::string(i < 10 ? "0" : "") + std::to_string(i)] = "x";
    Harness h({"f01"}, files);
    h.keys("<F3>*<Enter>");
    EXPECT_EQ(listed(h).size(), 8u) << h.screenDump();
    h.keys("<AltZ>");
    EXPECT_EQ(listed(h).size(), 15u) << h.screenDump();
    EXPECT_NE(h.row(25).find(BottomLeft), std::string::npos);
    h.keys("<CtrlEnd>");
    EXPECT_EQ(listed(h).back(), "f20");
    // The 15 rows of the zoomed list end at f20, so they start at 20 - 15 + 1 = 6.
    EXPECT_EQ(listed(h).front(), "f06");
    h.keys("<AltZ>");
    EXPECT_EQ(listed(h).size(), 8u);
    // The grid: five names a row; Right runs on into the next row.
    h.keys("<CtrlHome> ");
    EXPECT_EQ(listed(h, true).size(), 20u) << h.screenDump();
    // The second row starts with the sixth name, and f07 stands 14 columns after f06.
    EXPECT_EQ(listRows(h)[1].substr(0, 18), " f06" + std::string(11, ' ') + "f07");
    // Four steps reach f05 at the end of the row, the fifth f06 below it and the sixth f07.
    h.keys("<Rgt><Rgt><Rgt><Rgt><Rgt><Rgt><Enter>");
    EXPECT_EQ(h.window()->fileName, h.path("f07"));
}

TEST(BrowserScenario, ChangingIntoADirectoryAndBack) {
    Harness h({"oben.txt"}, {{"oben.txt", "o\r\n"}});
    std::filesystem::create_directory(h.path("unter"));
    h.writeFile("unter/tief.txt", "t\r\n");
    h.keys("<F3>*.txt<Enter>");
    EXPECT_EQ(listed(h), (Names{"oben.txt"}));
    h.keys("<AltC><AltD>" + h.path("unter/*.txt") + "<Enter>");
    EXPECT_EQ(listed(h), (Names{"tief.txt"})) << h.screenDump();
    EXPECT_TRUE(h.shows(h.path("unter/*.txt")));
    // AltB brings back the listing that was shown before the change, mask included.
    h.keys("<AltB>");
    EXPECT_EQ(listed(h), (Names{"oben.txt"})) << h.screenDump();
    // A directory that lists nothing sounds and keeps the listing.
    h.keys("<AltC><AltD>" + h.path("unter/*.xyz") + "<Enter>");
    EXPECT_EQ(listed(h), (Names{"oben.txt"}));
    // A directory named without a mask lists all its files.
    h.keys("<AltC><AltD>" + h.path("unter") + "<Enter><Enter>");
    // The second Enter takes the highlighted entry; that it is tief.txt shows that the directory
    // was listed without a mask.
    EXPECT_EQ(h.window()->fileName, h.path("unter/tief.txt"));
}

TEST(BrowserScenario, ATypedNameIsTakenFromTheDirectoryShown) {
    Harness h({"a.txt"}, {{"a.txt", "a\r\n"}});
    std::filesystem::create_directory(h.path("sub"));
    h.writeFile("sub/s.txt", "s\r\n");
    h.keys("<F3>" + h.path("sub/*.*") + "<Enter>");
    // The letter opens the prompt and is also its first character, so only "eu.txt" is typed after
    // it.
    h.keys("n");
    EXPECT_TRUE(h.shows("Dateiname angeben (oder Esc)")) << h.screenDump();
    h.keys("eu.txt<Enter>");
    EXPECT_EQ(h.window()->fileName, h.path("sub/neu.txt"));
}

TEST(BrowserScenario, AChosenFileGetsNoDefaultExtensionButATypedNameDoes) {
    Harness h({"a.txt"}, {{"a.txt", "a\r\n"}, {"README", "r\r\n"}});
    settings.defaultExtension = "txt";
    // The mask * takes only names without an extension, which keeps a.txt out.
    h.keys("<F3>*<Enter>");
    EXPECT_EQ(listed(h), (Names{"README"})) << h.screenDump();
    h.keys("<Enter>");
    EXPECT_EQ(h.window()->fileName, h.path("README"));
    // Here neu is typed into the browser's own prompt, so it does get the extension, unlike README
    // chosen from the list.
    h.keys("<F3>*<Enter>neu<Enter>");
    EXPECT_EQ(h.window()->fileName, h.path("neu.txt"));
}

TEST(BrowserScenario, AnEmptyListAsksForAName) {
    Harness h({"a.txt"}, {{"a.txt", "a\r\n"}});
    h.keys("<F3>*.xyz<Enter>");
    EXPECT_TRUE(h.shows("Keine Dateien - Dateiname angeben")) << h.screenDump();
    // A name with a directory is not taken from here; a plain one is.
    h.keys("/tmp/y.txt<Enter>");
    EXPECT_TRUE(h.shows("Keine Dateien - Dateiname angeben"));
    h.keys("neu.xyz<Enter>");
    EXPECT_EQ(h.window()->fileName, h.path("neu.xyz"));
    // Esc there gives no name: the prompt asks again.
    h.keys("<F3>*.qqq<Enter><Esc>");
    EXPECT_TRUE(h.shows("Pfadname")) << h.screenDump();
}

TEST(BrowserScenario, TheMouseSelectsChoosesScrollsAndEscapes) {
    std::map<std::string, std::string> files;
    for (int i = 1; i <= 12; ++i) files["m" + std::string(i < 10 ? "0" : "") + std::to_string(i)] = "x";
    Harness h({"m01"}, files);
    h.keys("<F3>*<Enter>");
    // The third entry stands on row 12 (list from row 10); a click there
    // selects it, a second click chooses it.
    h.terminalInput("\x1b[<0;20;12M\x1b[<0;20;12m");
    EXPECT_EQ(listed(h).size(), 8u);
    // Attribute 0x30 is the highlight; the list is still open, so the first click only selected.
    EXPECT_EQ(h.attribute(12, 15), 0x30) << h.screenDump();
    h.terminalInput("\x1b[<0;20;12M\x1b[<0;20;12m");
    EXPECT_EQ(h.window()->fileName, h.path("m03")) << h.screenDump();
    // The wheel moves down; a right click is Esc (the prompt asks again).
    h.keys("<F3>*<Enter>");
    // The wheel sends no release; two reports lead from the first entry to the third.
    h.terminalInput("\x1b[<65;20;12M\x1b[<65;20;12M");
    h.keys("<Enter>");
    EXPECT_EQ(h.window()->fileName, h.path("m03"));
    h.keys("<F3>*<Enter>");
    h.terminalInput("\x1b[<2;20;12M\x1b[<2;20;12m");
    EXPECT_TRUE(listed(h).empty());
    EXPECT_TRUE(h.shows("Pfadname")) << h.screenDump();
}

TEST(BrowserScenario, LongNamesWidenTheListOrCarryTheMark) {
    const std::string name = "ein_recht_langer_dateiname_fuer_den_test.txt";  // 44 characters
    Harness h({"a"}, {{"a", ""}, {name, "x"}});
    h.keys("<F3>*.txt<Enter>");
    const std::vector<std::string> rows = listRows(h);
    ASSERT_FALSE(rows.empty()) << h.screenDump();
    // The name is too long even for the widened list, so the mark must stand in it with the start
    // and the extension both kept.
    EXPECT_NE(rows[0].find(CutMark), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("ein_recht_langer_dateiname"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("est.txt"), std::string::npos) << rows[0];
    // The wider list must not push any screen row beyond its 80 columns.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(h.row(r).size(), 80u);
    h.keys("<Enter>");
    // The file opens under its full name, not under the shortened one on the screen.
    EXPECT_EQ(h.window()->fileName, h.path(name));
}

TEST(BrowserScenario, StartingWithoutNamesEnterOnTheMaskShowsTheBrowser) {
    Harness h({}, {{"brief.txt", "b\r\n"}});
    // With no names given the program starts in the prompt with a mask already in it, so Enter
    // alone is enough.
    h.keys("<Enter>");
    EXPECT_EQ(listed(h), (Names{"brief.txt"})) << h.screenDump();
    h.keys("<Enter>");
    EXPECT_EQ(h.window()->fileName, h.path("brief.txt"));
}

TEST(BrowserScenario, ADirectoryOnTheCommandLineShowsTheBrowserThere) {
    // Declared before the harness and so destroyed after it, which keeps the directory in place
    // while the program runs.
    const TempDir dir;
    const std::string folder = dir.folder();
    dir.write("drin.txt", "d\r\n");
    Harness h({folder + "/"});
    EXPECT_EQ(listed(h), (Names{"drin.txt"})) << h.screenDump();
    // The directory was given with a slash and no mask, and *.* was added to it.
    EXPECT_TRUE(h.shows(folder + "/*.*"));
    h.keys("<Enter>");
    EXPECT_EQ(h.window()->fileName, folder + "/drin.txt");
}

}  // namespace

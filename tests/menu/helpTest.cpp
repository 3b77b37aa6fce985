/*
 * Feeds the help viewer and the topic list small help files and queued keys, then checks the
 * screens they draw. A test builds a file with buildHelpFile, opens it with useHelpFile and calls
 * showWith(), which returns one screen for each wait for keys. A screen is taken before the keys
 * of its wait act, so the effect of a key shows in the next one. Where a test needs attributes, it
 * lets the keys run out: the OutOfReplies thrown then leaves the page standing in video memory.
 * Damaged files, scarce memory and unreadable files are covered too.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command/editorState.h"
#include "tests/files/permissionsEnforced.h"
#include "menu/help.h"
#include "tests/menu/menuFixture.h"
#include "tests/support/tempDir.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "screen/video.h"

using namespace meridox;

namespace {

using HelpTest = MenuFixture;

// A text of pages "Seite n" (n from 1), each of two lines.
std::string pages(int count, std::string_view end = "\x1a") {
    // 0C parts pages and 0E parts lines, so pages(2) is two pages of 20 bytes, one 0C and the end
    // mark: 42 bytes.
    std::string t;
    for (int p = 1; p <= count; ++p) {
        if (p > 1) t += '\x0c';
        t += "Seite " + std::to_string(p) + "\x0e" + "zweite Zeile";
    }
    return t + std::string(end);
}

// The test files' topics are index positions; a command names each.
Command topicAt(int index) { return Command(index); }

// Shows the topic with one key string per wait; the screens seen at the
// waits of this call.
std::vector<std::vector<std::string>> showWith(int topic, std::initializer_list<std::string_view> keys) {
    // Snapshots pile up over the whole test; those before base belong to earlier calls.
    const size_t base = EditorTest::snapshots().size();
    EditorTest::replyKeys(keys);
    showHelp(topicAt(topic));
    std::vector<std::vector<std::string>> screens;
    for (size_t i = base; i < EditorTest::snapshots().size(); ++i) screens.push_back(EditorTest::snapshots()[i].rows);
    return screens;
}

// Screen row 23, columns 6 to 67: the saved rows count from 0, while row() and attributeAt() count
// from 1.
std::string footer(const std::vector<std::string>& screen) { return screen[22].substr(5, 62); }

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

bool shows(const std::vector<std::string>& screen, std::string_view text) {
    for (const std::string& r : screen)
        if (r.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(HelpTest, WithoutAHelpFile) {
    EXPECT_FALSE(editor.helpAvailable);
    auto screens = showWith(175, {"<Esc>"});
    ASSERT_FALSE(screens.empty());
    EXPECT_TRUE(shows(screens[0], "Hilfedatei MERIDOX.HLP nicht gefunden"));
    // Cleared so that the flag seen below can only come from helpTopicList.
    editor.commandFailed = false;
    replyKeys({"<Esc>"});
    helpTopicList();
    EXPECT_TRUE(editor.commandFailed);
}

TEST_F(HelpTest, PagesAndFooters) {
    useHelpFile(buildHelpFile({{10, pages(1)}, {11, pages(3)}}));
    auto one = showWith(10, {"<PgDn><Esc>"});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0][7].substr(6, 7), "Seite 1");
    EXPECT_EQ(one[0][8].substr(6, 12), "zweite Zeile");
    EXPECT_EQ(trimmed(footer(one[0])), "");
    EXPECT_TRUE(shows(one[0], "Hilfe - Hilfe - Hilfe"));
    EXPECT_TRUE(shows(one[0], "<Esc> zum Verlassen des Hilfe-Systems"));

    auto three = showWith(11, {"<PgDn>", "<Dn>", "<Dn>", "<Up>", "<Home>", "<End>", "<PgUp>", "<Esc>"});
    ASSERT_EQ(three.size(), 8u);
    // The page on the screen at each wait, before its key acts: the second <Dn> finds page 3 and
    // stays there, <Up> goes to 2, <Home> to 1, <End> to 3 and <PgUp> to 2.
    const std::vector<int> shown = {1, 2, 3, 3, 2, 1, 3, 2};
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(three[i][7].substr(6, 7), "Seite " + std::to_string(shown[i])) << i;
    const std::string next = "weiter mit <PgDn>-Taste", back(" zurück mit <PgUp>-Taste"_cp.substr(1));
    EXPECT_EQ(trimmed(footer(three[0])), next);
    EXPECT_EQ(trimmed(footer(three[1])), back + ", " + next);
    EXPECT_EQ(trimmed(footer(three[2])), back);
    // The footer ends in column 64.
    const std::string both = " " + back + ", " + next;
    // Starting at 64 minus its length, the text puts its last character on index 63, which is
    // column 64; columns 65 to 67 stay blank.
    EXPECT_EQ(three[1][22].substr(64 - both.size(), both.size()), both);
    EXPECT_EQ(three[1][22].substr(64, 3), "   ");
}

TEST_F(HelpTest, PageMarkBeforeTheEndOpensNoEmptyPage) {
    // Topic 12 has the end mark right after its last page mark, topic 13 stops at the page mark
    // itself; both must end on page 2.
    useHelpFile(buildHelpFile({{12, "eins\x0czwei\x0c\x1a"}, {13, "eins\x0czwei\x0c"}}));
    for (int topic : {12, 13}) {
        auto s = showWith(topic, {"<End>", "<Esc>"});
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[1][7].substr(6, 4), "zwei") << topic;
        EXPECT_EQ(trimmed(footer(s[1])), trimmed(std::string(" zurück mit <PgUp>-Taste"_cp))) << topic;
    }
}

TEST_F(HelpTest, ColourSwitchesCarryAcrossLinesAndPages) {
    // The literals are split because b to f are hex digits, and \x01b would be read as a single
    // escape. Byte 01 switches to the highlight colour, which lasts over 0E and 0C until 02 before
    // e; 03 returns to the text colour for f.
    useHelpFile(buildHelpFile({{14,
                                "a\x01"
                                "b\x0e"
                                "c\x0c"
                                "d\x02"
                                "e\x03"
                                "f\x1a"}}));
    const ColourTable& c = video.activeColours;
    replyKeys({""});
    EXPECT_THROW(showHelp(topicAt(14)), OutOfReplies);
    EXPECT_EQ(row(8).substr(6, 2), "ab");
    EXPECT_EQ(attributeAt(8, 7), c[ColourMenuText]);
    EXPECT_EQ(attributeAt(8, 8), c[ColourMenuHilite]);
    EXPECT_EQ(attributeAt(9, 7), c[ColourMenuHilite]);
    // The viewer starts again on page 1; d must come out highlighted although its switch stands on
    // the page before.
    replyKeys({"<PgDn>"});
    EXPECT_THROW(showHelp(topicAt(14)), OutOfReplies);
    EXPECT_EQ(row(8).substr(6, 3), "def");
    EXPECT_EQ(attributeAt(8, 7), c[ColourMenuHilite]);
    EXPECT_EQ(attributeAt(8, 8), c[ColourMenuChoice]);
    EXPECT_EQ(attributeAt(8, 9), c[ColourMenuText]);
}

TEST_F(HelpTest, TopicWithoutHelp) {
    useHelpFile(buildHelpFile({{10, pages(1)}}));
    auto s = showWith(11, {"<Esc>"});
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(shows(s[0], "Keine Hilfe für diesen Punkt verfügbar"_cp));
    EXPECT_FALSE(shows(s[0], "Hilfe - Hilfe - Hilfe"));
    EXPECT_FALSE(editor.commandFailed);
}

// Whatever the file says, the viewer reads and draws only inside what it
// has and never outside its window.
TEST_F(HelpTest, DamagedHelpFiles) {
    struct Case {
        const char* what;
        std::string file;
        int topic;
        std::string message;  // empty: the text is shown
    };
    // The cut leaves 1203 bytes, while the entry of topic 220 would start at 6 * 220 = 1320.
    std::string shortIndex = buildHelpFile({{10, pages(1)}}).substr(0, 6 * 200 + 3);
    std::string textCut = buildHelpFile({{10, pages(2)}});
    textCut.resize(textCut.size() - 5);
    std::string offsetFar = buildHelpFile({{10, pages(1)}});
    // The entry of topic 10 starts at byte 60; its offset becomes 7FFFFFFF hex, the largest signed
    // 32-bit number.
    offsetFar[60] = '\xff';
    offsetFar[61] = '\xff';
    offsetFar[62] = '\xff';
    offsetFar[63] = '\x7f';
    const std::vector<Case> cases = {
        {"index entry beyond the end", shortIndex, 220, "Lesefehler Hilfe-Index"},
        {"text longer than the file", textCut, 10, "Lesefehler Hilfetext"},
        {"offset far beyond the end", offsetFar, 10, "Lesefehler Hilfetext"},
    };
    // The failure of one case stays in commandFailed for the next, as in a
    // topic list that shows help again after a failure.
    for (const Case& c : cases) {
        useHelpFile(c.file);
        // 25 rows of 80 cells with two bytes each; once the message is closed, the screen must be
        // as before, attributes included.
        const std::vector<uint8_t> before(videoMemory(), videoMemory() + 25 * 160);
        auto s = showWith(c.topic, {"<Esc>"});
        ASSERT_FALSE(s.empty()) << c.what;
        EXPECT_TRUE(shows(s[0], c.message)) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(videoMemory(), videoMemory() + 25 * 160), before) << c.what;
        resetHelp();
    }
}

TEST_F(HelpTest, TextWithoutEndMarkAndTooManyPages) {
    // Topic 10 has no end mark and the bytes of topic 11 follow it directly, so reading on past
    // its length would put text behind "zweite Zeile". Topic 11 has 25 pages, of which the viewer
    // shows 20.
    useHelpFile(buildHelpFile({{10, pages(2, "")}, {11, pages(25)}}));
    auto s = showWith(10, {"<End>", "<Esc>"});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1][7].substr(6, 7), "Seite 2");
    EXPECT_EQ(s[1][8].substr(6, 13), "zweite Zeile ");
    s = showWith(11, {"<End>", "<PgDn>", "<Esc>"});
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1][7].substr(6, 8), "Seite 20");
    EXPECT_EQ(s[2][7].substr(6, 8), "Seite 20");
    EXPECT_EQ(trimmed(footer(s[2])), trimmed(std::string(" zurück mit <PgUp>-Taste"_cp)));
}

TEST_F(HelpTest, NothingIsDrawnOutsideTheWindow) {
    std::string text;
    for (int r = 1; r <= 20; ++r) text += std::string(100, char('A' + r % 26)) + "\x0e";
    text += "\x1a";
    useHelpFile(buildHelpFile({{10, text}}));
    for (int r = 1; r <= 25; ++r) fastWrite(std::string(80, '.'), r, 1, 0x07);
    replyKeys({""});
    EXPECT_THROW(showHelp(topicAt(10)), OutOfReplies);
    for (int r = 1; r <= 25; ++r) {
        const std::string line = row(r);
        // The window takes rows 7 to 24 and columns 5 to 68; what becomes of row 1 is not checked.
        if (r < 7 || r > 24) {
            if (r != 1) {
                EXPECT_EQ(line, std::string(80, '.')) << r;
            }
            continue;
        }
        EXPECT_EQ(line.substr(0, 4), "....") << r;
        EXPECT_EQ(line.substr(68), std::string(12, '.')) << r;
        if (r >= 8 && r <= 22) {
            EXPECT_EQ(line.substr(6, 61), std::string(61, char('A' + (r - 7) % 26))) << r;
            EXPECT_EQ(line[5], ' ') << r;
        }
    }
    EXPECT_EQ(row(23).substr(5, 62), std::string(62, ' '));
}

TEST_F(HelpTest, TooLittleMemoryForTheText) {
    useHelpFile(buildHelpFile({{10, std::string(3000, 'x') + "\x1a"}}));
    // 4000 bytes would hold the 3001 of the text, yet the viewer refuses it: room for the text
    // alone is not enough.
    heapSetLimit(heapUsed() + 4000);
    auto s = showWith(10, {"<Esc>"});
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(shows(s[0], "Hilfetext zu groß für Puffer"_cp));
    heapReset();
}

TEST_F(HelpTest, TopicListShowsTopicsUntilEsc) {
    std::vector<HelpTopicText> topics;
    const int first = commandNumber(Command::HelpTopic175);
    for (int t = first; t < first + 14; ++t) topics.push_back({t, "Thema " + std::to_string(t) + "\x1a"});
    useHelpFile(buildHelpFile(topics));
    const size_t base = snapshots().size();
    // One string for each wait: the list, topic 177, the list again, topic 176, the list.
    replyKeys({"<Dn><Dn><Enter>", "<Esc>", "<Up><Enter>", "<Esc>", "<Esc>"});
    helpTopicList();
    EXPECT_TRUE(editor.escPressed);
    const auto& s = snapshots();
    ASSERT_EQ(s.size(), base + 5);
    EXPECT_TRUE(shows(s[base].rows, "Hilfe-Themen"));
    EXPECT_TRUE(shows(s[base].rows, "Cursorbewegungen"));
    EXPECT_TRUE(shows(s[base + 1].rows, "Thema 177"));
    // Back in the list at the entry chosen last.
    EXPECT_EQ(attributeAt(10, 26), video.activeColours[ColourMenuText]);
    // <Up> reaches 176 only from 177; from the top of the list it would wrap to the last entry.
    EXPECT_TRUE(shows(s[base + 3].rows, "Thema 176"));
}

// The help file the build puts beside the program has a page for every
// topic of the list and every command with a menu item or a key, and the
// viewer shows all of them inside its window.
TEST_F(HelpTest, BuiltHelpFileCoversEveryCommand) {
    std::string path = MERIDOX_BINARY;
    path = path.substr(0, path.find_last_of('/') + 1) + "MERIDOX.HLP";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    useHelpFile(file);

    using enum Command;
    const Command withoutPage[] = {Unused125,         Unused126,     SetFileMask, Unused148,    ToggleSnowControl,
                                   ToggleBlockCursor, Toggle43Lines, Unused170,   HelpTopic189, HelpTopic190};
    std::vector<int> topics;
    for (int t = 0; t <= commandNumber(AbortKey); ++t)
        if (std::find(std::begin(withoutPage), std::end(withoutPage), Command(t)) == std::end(withoutPage))
            topics.push_back(t);
    for (int topic : topics) {
        // <End> makes the viewer draw the last page as well, and gives two waits even for a topic
        // of one page.
        auto s = showWith(topic, {"<End>", "<Esc>"});
        ASSERT_EQ(s.size(), 2u) << topic;
        EXPECT_TRUE(shows(s[0], "Hilfe - Hilfe - Hilfe")) << topic;
        EXPECT_NE(trimmed(s[0][7].substr(5, 62)), "") << topic;
        EXPECT_FALSE(shows(s[0], "Keine Hilfe")) << topic;
        EXPECT_FALSE(editor.commandFailed) << topic;
    }
}

TEST_F(HelpTest, TheHelpFileIsAPlainFileKeptOpenButNotInherited) {
    useHelpFile(buildHelpFile({{10, pages(1)}}));
    ASSERT_NE(help.file, NoFile);
    // With close-on-exec set, a program the editor starts does not get this descriptor.
    EXPECT_TRUE(fcntl(help.file, F_GETFD) & FD_CLOEXEC);
    resetHelp();
    EXPECT_EQ(help.file, NoFile);

    // A folder or a pipe of that name is no help file (and a pipe must not
    // hang the start).
    const TempDir home;
    const ScopedEnv homeVariable("MERIDOX_HOME", home.path.c_str());
    std::filesystem::create_directory(home.path + "MERIDOX.HLP");
    EXPECT_FALSE(openHelpFile());
    std::filesystem::remove(home.path + "MERIDOX.HLP");
    ASSERT_EQ(mkfifo((home.path + "meridox.hlp").c_str(), 0600), 0);
    EXPECT_FALSE(openHelpFile());
    EXPECT_FALSE(editor.helpAvailable);
    std::filesystem::remove(home.path + "meridox.hlp");

    // A help file that is there but may not be read says so.
    std::ofstream(home.path + "MERIDOX.HLP") << "x";
    chmod((home.path + "MERIDOX.HLP").c_str(), 0);
    {
        // Root reads files whatever their mode, so the refusal can only be seen while permissions
        // count; the guard covers just this call.
        PermissionsEnforced enforced;
        EXPECT_FALSE(openHelpFile());
    }
    auto screens = showWith(175, {"<Esc>"});
    ASSERT_FALSE(screens.empty());
    EXPECT_TRUE(shows(screens[0], "Hilfedatei MERIDOX.HLP nicht lesbar"));
}

// The menus and the help in the whole editor. These need the menus built
// at start and their commands in the command table; until the start-up
// does both they are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command/dispatch.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/window.h"
#include "menu/menu.h"
#include "platform/cp437.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

bool menusWired() {
    return menus.rootMenu != nullptr && commandHasHandler(Command::ToggleWordWrap) &&
           commandHasHandler(Command::HelpMenu) && commandHasHandler(Command::ScreenColours);
}

#define SKIP_UNLESS_WIRED()                                                 \
    if (!menusWired())                                                      \
    GTEST_SKIP() << "the start-up does not build the menus or the command " \
                    "table lacks their commands yet"

std::string builtHelpFile() {
    std::string path = MERIDOX_BINARY;
    path = path.substr(0, path.find_last_of('/') + 1) + "MERIDOX.HLP";
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool screenShows(const Harness& h, std::string_view text) { return h.screenDump().find(text) != std::string::npos; }

}  // namespace

TEST(MenuScenario, FromTheMenuToASavedFile) {
    Harness h;
    SKIP_UNLESS_WIRED();
    // Without file names the menu opens on "Textfenster öffnen (neues)",
    // which asks for the file name.
    EXPECT_TRUE(screenShows(h, "Pfadname")) << h.screenDump();
    h.keys("neu.txt<Enter>");
    EXPECT_EQ(h.windowCount(), 1);
    EXPECT_FALSE(screenShows(h, "Datei   Schrift")) << h.screenDump();
    h.keys("Hallo<F2>");
    EXPECT_EQ(h.readFile("neu.txt").substr(0, 5), "Hallo");
    h.keys("^K^Q");
    EXPECT_TRUE(h.finished());
    EXPECT_EQ(h.exitCode(), 0);
}

TEST(MenuScenario, SettingsReopenTheMenuOtherCommandsCloseIt) {
    Harness h({"a.txt"}, {{"a.txt", "eins zwei\r\n"}});
    SKIP_UNLESS_WIRED();
    ASSERT_FALSE(h.window()->wordWrap);
    h.keys("<F10>VFW");
    EXPECT_TRUE(h.window()->wordWrap);
    EXPECT_NE(h.row(16).find("Wortumbruch"), std::string::npos) << h.screenDump();
    EXPECT_EQ(h.row(16).substr(40, 3), " AN") << h.screenDump();
    h.keys("<Esc><Esc><Esc>");
    EXPECT_FALSE(screenShows(h, "Wortumbruch"));
    // "Kopiere Block" closes the menu (here without a block to copy).
    h.keys("<F10>BK");
    EXPECT_FALSE(screenShows(h, "Kopiere Block")) << h.screenDump();
    EXPECT_FALSE(screenShows(h, "Datei   Schrift"));
}

TEST(MenuScenario, WithoutATextEscOpensTheMenuAgain) {
    Harness h;
    SKIP_UNLESS_WIRED();
    h.keys("<Esc>");  // no file name: no text open, the menu comes back
    EXPECT_EQ(h.windowCount(), 0);
    EXPECT_TRUE(screenShows(h, "Datei   Schrift")) << h.screenDump();
    h.keys("<Esc><Esc><Esc>");
    EXPECT_TRUE(screenShows(h, "Datei   Schrift")) << h.screenDump();
    h.keys("DE");  // "Ende des Programms"
    EXPECT_TRUE(h.finished());
}

TEST(MenuScenario, HelpFromTheKeyboardAndTheMenu) {
    Harness h({"a.txt"}, {{"a.txt", "eins\r\n"}, {".meridox/MERIDOX.HLP", builtHelpFile()}});
    SKIP_UNLESS_WIRED();
    h.keys("<F1>");
    EXPECT_TRUE(screenShows(h, "Hilfe-Themen")) << h.screenDump();
    h.keys("<Dn><Enter>");
    EXPECT_TRUE(screenShows(h, "Cursorbewegungen")) << h.screenDump();
    EXPECT_TRUE(screenShows(h, "Hilfe - Hilfe - Hilfe"));
    h.keys("<Esc><Esc>");
    EXPECT_FALSE(screenShows(h, "Hilfe-Themen"));
    EXPECT_FALSE(screenShows(h, "Hilfe - Hilfe - Hilfe"));
    h.keys("<F10>VFL<F1>");  // F1 on the prompt of "Linker Rand"
    EXPECT_TRUE(screenShows(h, "Linker Rand")) << h.screenDump();
    EXPECT_TRUE(screenShows(h, "Hilfe - Hilfe - Hilfe")) << h.screenDump();
}

// The attribute of the menu item with this text (its first letter's
// neighbour, which no hot letter marks); 0 when it is not on the screen.
uint8_t itemAttribute(const Harness& h, std::string_view item) {
    for (int r = 1; r <= 25; ++r)
        if (const size_t at = h.rowUtf8(r).find(item); at != std::string::npos) return h.attribute(r, int(at) + 2);
    return 0;
}

TEST(MenuScenario, AfterAChangedColourTheMenuComesBackWhereItWas) {
    Harness h({"a.txt"}, {{"a.txt", "eins\r\nzwei\r\n"}});
    SKIP_UNLESS_WIRED();
    h.keys("<F10>VB<Enter><Rgt><Enter><Esc>");
    const uint8_t chosen = itemAttribute(h, "Bildschirmfarben..");
    ASSERT_NE(chosen, 0) << h.screenDump();
    ASSERT_NE(itemAttribute(h, "Vorgaben speichern"), chosen);
    // The first key acts in the pull-down, as after the other settings.
    h.keys("<Dn>");
    EXPECT_EQ(itemAttribute(h, "Vorgaben speichern"), chosen) << h.screenDump();
    EXPECT_NE(itemAttribute(h, "Bildschirmfarben.."), chosen);
    h.keys("<Esc>");
    EXPECT_TRUE(screenShows(h, "Datei   Schrift")) << h.screenDump();
    EXPECT_FALSE(screenShows(h, "Vorgaben speichern"));
}

namespace {

// The cells of a help row as the screen shows it: parted by two blanks or
// more. Their first columns, 1-based.
std::vector<size_t> cellColumns(const std::string& text) {
    std::vector<size_t> columns;
    size_t blanks = 2;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            ++blanks;
        } else {
            if (blanks >= 2) columns.push_back(i + 1);
            blanks = 0;
        }
    }
    return columns;
}

// A run of indented rows is a table: every cell starts in a column of its
// rows with the most cells, and those agree. The first row that breaks
// this, or -1.
int misalignedRow(const std::vector<std::string>& rows, int first, int end) {
    std::vector<size_t> columns;
    for (int r = first; r < end; ++r)
        if (cellColumns(rows[size_t(r)]).size() > columns.size()) columns = cellColumns(rows[size_t(r)]);
    for (int r = first; r < end; ++r) {
        const std::vector<size_t> cells = cellColumns(rows[size_t(r)]);
        if (cells.size() == columns.size() && cells != columns) return r;
        for (size_t c : cells)
            if (std::find(columns.begin(), columns.end(), c) == columns.end()) return r;
    }
    return -1;
}

}  // namespace

TEST(MenuScenario, TheHelpTablesLineUpOnTheScreen) {
    Harness h({"a.txt"}, {{"a.txt", "eins\r\n"}, {".meridox/MERIDOX.HLP", builtHelpFile()}});
    SKIP_UNLESS_WIRED();
    const std::string nextPage = cp437ToUtf8(messageText(Msg::NextWithPgDn));
    h.keys("<F1>");
    int tables = 0;
    for (int topic = 1; topic <= 14; ++topic) {
        h.keys(topic == 1 ? "<Enter>" : "<Dn><Enter>");
        for (int page = 1;; ++page) {
            SCOPED_TRACE("topic " + std::to_string(topic) + ", page " + std::to_string(page));
            // The text rows of the help window, without its frame.
            std::vector<std::string> rows;
            for (int r = 8; r <= 22; ++r) rows.push_back(h.row(r).substr(6, 61));
            for (int r = 0; r < int(rows.size());) {
                int end = r;
                while (end < int(rows.size()) && rows[size_t(end)][0] == ' ' &&
                       rows[size_t(end)].find_first_not_of(' ') != std::string::npos)
                    ++end;
                if (end - r >= 2) {
                    ++tables;
                    const int bad = misalignedRow(rows, r, end);
                    EXPECT_EQ(bad, -1) << h.screenDump();
                }
                r = std::max(end, r + 1);
            }
            if (h.rowUtf8(23).find(nextPage) == std::string::npos) break;
            h.keys("<PgDn>");
        }
        h.keys("<Esc>");
    }
    EXPECT_GT(tables, 10);  // the pages were read
    // Where the editor's files live.
    h.keys("<Enter><PgDn>");
    EXPECT_TRUE(screenShows(h, "MERIDOX_HOME")) << h.screenDump();
    EXPECT_TRUE(screenShows(h, "~/.config/meridox/"));
}

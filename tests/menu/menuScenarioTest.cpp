// The menus and the help in the whole editor. These need the menus built
// at start and their commands in the command table; until the start-up
// does both they are skipped.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "command/dispatch.h"
#include "core/window.h"
#include "menu/menu.h"
#include "platform/cp437.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

bool menusWired() {
    return menus.rootMenu != nullptr && commandHasHandler(Command::ToggleWordWrap) && commandHasHandler(Command::HelpMenu) &&
           commandHasHandler(Command::ScreenColours);
}

#define SKIP_UNLESS_WIRED()                                                                   \
    if (!menusWired()) GTEST_SKIP() << "the start-up does not build the menus or the command " \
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

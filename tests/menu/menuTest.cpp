/*
 * Drives the menu with named keys and checks which command comes back, where the cursor stands and
 * what is on the screen. Keys queued with replyKeys are read by runMenu, which either returns a
 * command and sets done, or throws OutOfReplies when it wants a key and none is left. The menu
 * tree, its cursor positions and the screen are shared globals, so calls within a test continue
 * from each other. closeAllMenus takes the menus off the screen, yet the items they stood on are
 * remembered. The MenuBuild tests instead pass byte tables to buildMenusFrom; they run without the
 * fixture and so clear the tree themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "command/dispatch.h"
#include "command/editorState.h"
#include "config/settings.h"
#include "config/settingsDialogs.h"
#include "core/window.h"
#include "menu/menu.h"
#include "tests/menu/menuFixture.h"
#include "menu/menuTable.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "screen/video.h"

using namespace meridox;

namespace {

using MenuTest = MenuFixture;

// For key sequences that end in a choice or in leaving the menu. If the keys run out first,
// OutOfReplies escapes from here and fails the test.
Command menuWith(std::string_view keyNames, bool& done) {
    EditorTest::replyKeys({keyNames});
    return runMenu(done);
}

// Runs the menu until its keys are used up; the menu stays as the keys
// left it.
void menuUntilOutOfKeys(std::string_view keyNames) {
    EditorTest::replyKeys({keyNames});
    bool done = false;
    EXPECT_THROW(runMenu(done), OutOfReplies);
}

// A copy, so that it can be compared with the screen later. A row takes 160 bytes, 80 columns of
// character and attribute, so a wrong colour is noticed as well as a wrong letter.
std::vector<uint8_t> screenBytes() {
    const uint8_t* m = videoMemory();
    return {m, m + size_t(video.screenRows) * 160};
}

// Items count from 1 here, as in Menu::current, while the vector counts from 0. Both helpers
// dereference the submenu, so they may be used only on items that have one.
Menu& pullDown(int barItem) { return *menus.rootMenu->items[size_t(barItem - 1)].submenu; }
Menu& subMenu(Menu& m, int item) { return *m.items[size_t(item - 1)].submenu; }

// The field of a vertical item as it stands on the screen.
std::string fieldOf(const Menu& m, int index) {
    // The index counts from 1, and m.left is a screen column counted from 1, hence the -1 for the
    // string offset. The result is m.width characters long, padding included.
    const MenuItem& item = m.items[size_t(index - 1)];
    return EditorTest::row(m.top + item.position).substr(size_t(m.left - 1), m.width);
}

uint8_t colour(int role) { return video.activeColours[size_t(role)]; }

}  // namespace

// The built tree is checked at a few points: eight titles on the bar, and a third pull-down of
// five items. The first three of those lead to level-3 menus, and the fourth is a plain command
// without a submenu.
TEST_F(MenuTest, TableHasItsSizeAndBuildsTheTree) {
    EXPECT_EQ(menuTableBytes().size(), MenuTableSize);
    EXPECT_EQ(menuTableBytes().back(), MenuTableEnd);
    ASSERT_NE(menus.rootMenu, nullptr);
    EXPECT_EQ(menus.rootMenu->itemCount, 8);
    EXPECT_EQ(menus.currentMenu, nullptr);
    EXPECT_EQ(pullDown(3).itemCount, 5);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(subMenu(pullDown(3), i).level, 3);
    EXPECT_EQ(subMenu(pullDown(3), 1).items[0].command, Command::SetLeftMargin);
    EXPECT_EQ(pullDown(3).items[3].submenu, nullptr);
}

// Every item is reached through the hot letters of its path (Suchen and
// Makros share their letter with an earlier title and are reached with
// the arrows) and yields its command.
TEST_F(MenuTest, EveryItemReachesItsCommand) {
    // A text must be open, since without one most titles and several file items are disabled and
    // their letters do nothing.
    setText({"Text"});
    struct Case {
        std::string keys;
        Command command;
    };
    // Counted from bar item 1: one step left wraps to 8 (Makros), a second reaches 7 (Suchen), and
    // Down opens the pull-down. The bar must therefore stand on 1 before each case.
    const std::string toSearch = "<Lft><Lft><Dn>", toMacros = "<Lft><Dn>";
    using enum Command;
    const std::vector<Case> cases = {
        {"DB", EditOtherFile},
        {"DT", OpenWindow},
        {"DF", CloseWindow},
        {"DS", SaveText},
        {"DN", SaveAs},
        {"DA", Print},
        {"DG", GotoWindow},
        {"DZ", ZoomWindow},
        {"DH", WindowHeight},
        {"DD", DosCommand},
        {"DI", HelpMenu},
        {"DE", Quit},
        {"SF", InsertFontBold},
        {"SS", InsertFontCondensed},
        {"SK", InsertFontItalic},
        {"SD", InsertFontDouble},
        {"SU", InsertFontUnderline},
        {"SH", InsertFontSuperscript},
        {"ST", InsertFontSubscript},
        {"SA", ShowFontOfCursor},
        {"VFL", SetLeftMargin},
        {"VFR", SetRightMargin},
        {"VFB", ToggleJustify},
        {"VFK", ToggleCompress},
        {"VFW", ToggleWordWrap},
        {"VFA", ToggleAutoIndent},
        {"VFE", ToggleInsert},
        {"VFS", TogglePageBreaks},
        {"VFZ", SetPageLength},
        {"VFO", SetTopBlankLines},
        {"VFU", SetBottomBlankLines},
        {"VTA", TabsAtWordStarts},
        {"VTS", SaveTabLine},
        {"VTN", ResetTabStops},
        {"VTE", EditTabLine},
        {"VTZ", ToggleTabLine},
        {"VTF", ToggleFixedTabs},
        {"VTG", SetTabWidth},
        {"VSS", ToggleFontDisplay},
        {"VSZ", ToggleZoomNewWindows},
        {"VSE", SetDefaultExtension},
        {"VST", ToggleReadTabsAsSpaces},
        {"VSL", ToggleWriteSpacesAsTabs},
        {"VSW", ToggleReadWordStar},
        {"VSR", SetUndeleteLimit},
        {"VB", ScreenColours},
        {"VV", SaveSettings},
        {"LA", ReformatParagraph},
        {"LB", ReformatBlock},
        {"LZ", CenterLine},
        {"LM", MarkerMenu},
        {"LV", RestoreLine},
        {"LG", UndeleteLine},
        {"BA", MarkBlockBegin},
        {"BG", GotoBlockBegin},
        {"BE", MarkBlockEnd},
        {"BB", GotoBlockEnd},
        {"BU", HideBlock},
        {"BK", CopyBlock},
        {"BV", MoveBlock},
        {"BL", DeleteBlock},
        {"BS", WriteBlock},
        {"BD", ReadFile},
        {"GZ", GotoLine},
        {"GS", GotoPage},
        {"GT", GotoMarkerMenu},
        {"GA", TextBegin},
        {"GE", TextEnd},
        {toSearch + "S", Find},
        {toSearch + "E", Replace},
        {toSearch + "M", ReplaceWithMacro},
        {toSearch + "L", RepeatFind},
        {toMacros + "L", LoadMacroFile},
        {toMacros + "S", SaveMacroFile},
        {toMacros + "W", PlayMacroFromList},
        {toMacros + "E", ToggleMacroRecording},
        {toMacros + "V", EditMacro},
    };
    for (const Case& c : cases) {
        // Menus remember their item and their open child from one run to the next. Without this
        // reset the letters of a case would go to the menu left open by the case before, and the
        // arrow paths would start from the wrong title.
        closeAllMenus();
        for (auto& m : menus.ownedMenus) {
            m->childOpen = false;
            m->current = 1;
        }
        bool done = false;
        EXPECT_EQ(menuWith(c.keys, done), c.command) << c.keys;
        // A command for which menuStaysOpen holds must report done as false, so that the caller
        // opens the menu again after carrying it out.
        EXPECT_EQ(done, !menuStaysOpen(c.command)) << c.keys;
        // Choosing a command leaves the flag set even when done is true; taking the menu down is
        // then left to closeAllMenus. Leaving by Esc with a text open does clear it.
        EXPECT_TRUE(editor.menuOpen) << c.keys;
    }
}

TEST_F(MenuTest, LowerCaseAndControlKeysActLikeLettersAndArrows) {
    setText({"Text"});
    bool done = false;
    // ^X acts as Down, ^M as Enter, and below ^S as Left and ^E as Up.
    EXPECT_EQ(menuWith("b^X^X^M", done), Command::MarkBlockEnd);  // Block, down twice: "Ende definieren"
    closeAllMenus();
    // From "Block" four titles left to "Datei", down into it, up from its
    // first item wraps to the last.
    EXPECT_EQ(menuWith("^S^S^S^S^X^E<Enter>", done), Command::Quit);
}

// With no text the bar has two enabled titles, 1 and 3, and the arrows step over the rest.
TEST_F(MenuTest, WithoutATextOnlyFileAndSettingsAreReachable) {
    menuUntilOutOfKeys("<Rgt>");
    EXPECT_EQ(menus.rootMenu->current, 3);
    closeAllMenus();
    // The bar still stands on 3 from the run above: Right wraps to 1, Left goes back to 3, and
    // Left again to 1. Had it started on 1, the same keys would end on 3.
    menuUntilOutOfKeys("<Rgt><Lft><Lft>SLGB");  // letters of disabled titles do nothing
    EXPECT_EQ(menus.rootMenu->current, 1);
    EXPECT_EQ(menus.currentMenu, menus.rootMenu);

    // In "Datei" the cursor skips the disabled items.
    closeAllMenus();
    // D puts the cursor on item 2, the first enabled one, and Down passes over 3, 4 and 5.
    menuUntilOutOfKeys("D<Dn>");
    Menu& file = pullDown(1);
    EXPECT_EQ(menus.currentMenu, &file);
    EXPECT_EQ(file.current, 6);  // from "Textfenster öffnen" to "Ausdrucken"
    EXPECT_FALSE(itemEnabled(file, 1));
    EXPECT_FALSE(itemEnabled(file, 3));
    // A disabled item shows in the menu colour, without its hot letter.
    EXPECT_EQ(attributeAt(file.top + 0, file.left + 1), colour(ColourMenuText));
    EXPECT_EQ(attributeAt(file.top + 1, file.left + 1), colour(ColourMenuHilite));
    // The highlight of the current item also covers its hot letter, so the first letter has the
    // choice colour here and not the hilite colour seen on item 2.
    EXPECT_EQ(attributeAt(file.top + 5, file.left + 1), colour(ColourMenuChoice));
}

TEST_F(MenuTest, StartWithoutFilesOpensANewWindowFromTheMenu) {
    // The start-up queues the menu key and "DT".
    bool done = false;
    EXPECT_EQ(menuWith("DT", done), Command::OpenWindow);
    EXPECT_TRUE(done);
    // The pull-down is still on the screen after the choice. Its first item is on row 5, so item 2
    // is on row 6. The _cp suffix turns the literal into code page 437, the encoding of the
    // screen.
    EXPECT_TRUE(row(6).find("Textfenster öffnen (neues)"_cp) != std::string::npos);
}

TEST_F(MenuTest, EscWithoutATextKeepsTheMenuOpen) {
    // Starts as true so that the check below proves runMenu wrote false. The first Esc closes the
    // pull-down, the second is pressed on the bar, where without a text there is nothing to go
    // back to.
    bool done = true;
    EXPECT_EQ(menuWith("D<Esc><Esc>", done), Command::NoChoice);
    EXPECT_FALSE(done);
    EXPECT_TRUE(editor.menuOpen);
    // Opened again (as the dispatcher does), the bar is still there and
    // not drawn over itself: closing restores the screen under it.
    const std::vector<uint8_t> before = [] {
        closeAllMenus();
        return screenBytes();
    }();
    // Run twice without closing in between. If the second opening saved the screen again, it would
    // save the bar itself, and closing would put that bar back instead of what was under it.
    EXPECT_EQ(menuWith("<Esc>", done), Command::NoChoice);
    EXPECT_EQ(menuWith("<Esc>", done), Command::NoChoice);
    closeAllMenus();
    EXPECT_EQ(screenBytes(), before);
}

// With a text to return to, Esc on the bar ends the menu: done is true, no menu is current, and
// the screen is as before without a call of closeAllMenus.
TEST_F(MenuTest, EscWithATextClosesTheMenu) {
    setText({"Text"});
    const std::vector<uint8_t> before = screenBytes();
    bool done = false;
    EXPECT_EQ(menuWith("V<Rgt>S<Esc><Esc><Esc>", done), Command::NoChoice);
    EXPECT_TRUE(done);
    EXPECT_FALSE(editor.menuOpen);
    EXPECT_EQ(menus.currentMenu, nullptr);
    EXPECT_EQ(screenBytes(), before);
}

TEST_F(MenuTest, ArrowsOnTheBarAndInPullDowns) {
    setText({"Text"});
    // Up on the bar does nothing, Down opens the pull-down.
    menuUntilOutOfKeys("<Up>");
    EXPECT_EQ(menus.currentMenu, menus.rootMenu);
    menuUntilOutOfKeys("<Dn>");
    EXPECT_EQ(menus.currentMenu, &pullDown(1));
    // Right and Left in a pull-down move to the neighbouring pull-down,
    // wrapping at the ends of the bar.
    menuUntilOutOfKeys("<Rgt><Rgt>");
    EXPECT_EQ(menus.currentMenu, &pullDown(3));
    EXPECT_EQ(menus.rootMenu->current, 3);
    menuUntilOutOfKeys("<Lft><Lft><Lft>");
    EXPECT_EQ(menus.currentMenu, &pullDown(8));
    EXPECT_TRUE(row(5).find("Laden") != std::string::npos);
    EXPECT_TRUE(row(5).find("Bearbeiten") == std::string::npos);  // the old pull-down is gone
    // In a level-3 menu they do nothing.
    closeAllMenus();
    // The arrows add up to one step right, so if they had any effect the bar would end on 4
    // instead of 3.
    menuUntilOutOfKeys("VF<Rgt><Lft><Rgt>");
    EXPECT_EQ(menus.currentMenu, &subMenu(pullDown(3), 1));
    EXPECT_EQ(menus.rootMenu->current, 3);
    // Esc goes back one level.
    menuUntilOutOfKeys("<Esc>");
    EXPECT_EQ(menus.currentMenu, &pullDown(3));
    EXPECT_FALSE(pullDown(3).childOpen);
}

TEST_F(MenuTest, ClosingRestoresTheScreenExactly) {
    setText({"Text"});
    // Each row gets its own letter and its own attribute, row 2 for example C in attribute 2. A
    // saved area put back on the wrong row, or without its colours, then differs from the copy.
    for (int r = 2; r <= 25; ++r) fastWrite(std::string(80, char('A' + r)), r, 1, uint8_t(r));
    const std::vector<uint8_t> before = screenBytes();
    // Opens and closes two level-3 menus in turn, then moves from pull-down 3 over 4 to 5 and
    // leaves that one open. Each step has to put back what was under the menu it removes, or the
    // final comparison fails.
    menuUntilOutOfKeys("VS<Up><Esc>F<Esc><Rgt><Rgt><Dn>");
    EXPECT_NE(screenBytes(), before);
    closeAllMenus();
    EXPECT_EQ(screenBytes(), before);
    EXPECT_FALSE(editor.menuOpen);
}

// Plays both sides of a setting command: the menu returns ToggleWordWrap with done false, the test
// carries it out as the dispatcher would, and the next run has to redraw the value.
TEST_F(MenuTest, ReopensAtTheSameItemWithTheNewValue) {
    setText({"Text"});
    current()->wordWrap = false;
    bool done = true;
    EXPECT_EQ(menuWith("VFW", done), Command::ToggleWordWrap);
    EXPECT_FALSE(done);
    Menu& format = subMenu(pullDown(3), 1);
    // The field is 23 characters wide and the value stands at its right end, so the last three
    // begin at offset 20: "AUS" when off, " AN" when on.
    EXPECT_EQ(fieldOf(format, 5).substr(20), "AUS");
    toggleWordWrap();
    // The dispatcher opens the menu again: same item, value updated.
    menuUntilOutOfKeys("");
    EXPECT_EQ(menus.currentMenu, &format);
    EXPECT_EQ(format.current, 5);
    EXPECT_EQ(fieldOf(format, 5), " Wortumbruch" + std::string(8, ' ') + " AN");
    EXPECT_EQ(attributeAt(format.top + 4, format.left), colour(ColourMenuChoice));
}

TEST_F(MenuTest, ValueDisplays) {
    setText({"Text"});
    current()->permanentLeftMargin = 12;
    current()->pageLength = 384;
    settings.defaultExtension = "TXT";
    settings.tabWidth = 100;
    menuUntilOutOfKeys("VF");
    Menu& format = subMenu(pullDown(3), 1);
    // Label and value fill the 23 columns: 12 characters of label, 9 spaces and 2 digits. In the
    // line below it is 13, 7 and 3, so a longer value takes its room from the gap and the right
    // edge stays put.
    EXPECT_EQ(fieldOf(format, 1), " Linker Rand" + std::string(9, ' ') + "12");
    EXPECT_EQ(fieldOf(format, 9), " Zeilen/Seite" + std::string(7, ' ') + "384");
    EXPECT_EQ(fieldOf(format, 7).substr(20), " AN");
    // The Format menu is still open, so Esc first returns to pull-down 3, where S opens its third
    // menu. Each level-3 menu has its own width, hence the different offsets below.
    menuUntilOutOfKeys("<Esc>S");
    Menu& other = subMenu(pullDown(3), 3);
    EXPECT_EQ(fieldOf(other, 3).substr(37), " TXT");
    EXPECT_EQ(fieldOf(other, 7).substr(38), " 20");
    menuUntilOutOfKeys("<Esc>T");
    EXPECT_EQ(fieldOf(subMenu(pullDown(3), 2), 7).substr(23), " 100");
}

// Row 1 shows the key sequence of the item under the cursor. Four steps down from item 1 reach
// item 5, the word wrap toggle, and in "Datei" three steps reach item 4, saving the text. The
// counts hold because a text is open and no item is skipped.
TEST_F(MenuTest, ShowsTheKeysOfTheHighlightedCommand) {
    setText({"Text"});
    menuUntilOutOfKeys("VF<Dn><Dn><Dn><Dn>");
    EXPECT_TRUE(row(1).find("<CtrlO><CtrlW>") != std::string::npos) << row(1);
    closeAllMenus();
    menuUntilOutOfKeys("D<Dn><Dn><Dn>");
    EXPECT_TRUE(row(1).find("<CtrlK><CtrlS>") != std::string::npos) << row(1);
    // Switching the display off blanks the row at once, before any key is read, and moving the
    // cursor afterwards must not bring the keys back.
    toggleMenuKeyDisplay();
    EXPECT_EQ(row(1), std::string(80, ' '));
    menuUntilOutOfKeys("<Up>");
    EXPECT_TRUE(row(1).find("<") == std::string::npos) << row(1);
}

TEST_F(MenuTest, HelpOnItems) {
    setText({"Text"});
    useHelpFile(buildHelpFile({{114, "Hilfe zum linken Rand\x1a"}}));
    menuUntilOutOfKeys("V");
    // Opening the menu has already taken snapshots, so the indexes below count from here.
    const size_t base = snapshots().size();
    replyKeys({"<F1>", "<Esc>", "<Enter><F1>", "<Esc>"});
    bool done = false;
    EXPECT_THROW(runMenu(done), OutOfReplies);
    // One snapshot is taken each time keys are asked for: four for the replies and a fifth for the
    // request that finds none. Snapshot base + n thus shows the screen after the first n replies.
    ASSERT_EQ(snapshots().size(), base + 5);
    auto shows = [](const std::vector<std::string>& screen, std::string_view text) {
        return std::any_of(screen.begin(), screen.end(),
                           [&](const std::string& r) { return r.find(text) != std::string::npos; });
    };
    // F1 on "Formatierung.." has no page of its own; on "Linker Rand" it
    // shows the page of command 114.
    EXPECT_TRUE(shows(snapshots()[base + 1].rows, "Hilfe im Untermenü verfügbar"_cp));
    EXPECT_FALSE(shows(snapshots()[base + 2].rows, "Hilfe im Untermenü verfügbar"_cp));
    EXPECT_TRUE(shows(snapshots()[base + 3].rows, "Hilfe zum linken Rand"));
    EXPECT_FALSE(shows(snapshots().back().rows, "Hilfe zum linken Rand"));
    // The Esc that closed the help page was used up by it and did not also close the menu.
    EXPECT_EQ(menus.currentMenu, &subMenu(pullDown(3), 1));
}

TEST_F(MenuTest, ReopenedMenuShowsTheOpenPullDownsWithTheBarActive) {
    setText({"Text"});
    bool done = false;
    EXPECT_EQ(menuWith("BK", done), Command::CopyBlock);  // "Kopiere Block" closes the menu
    EXPECT_TRUE(done);
    closeAllMenus();
    const std::vector<uint8_t> before = screenBytes();
    menuUntilOutOfKeys("");
    EXPECT_EQ(menus.currentMenu, menus.rootMenu);
    EXPECT_TRUE(row(10).find("Kopiere Block") != std::string::npos);
    // Down enters the pull-down that is already on the screen.
    menuUntilOutOfKeys("<Dn><Up>");
    // "Kopiere Block" is item 6. Down only enters the pull-down and leaves its cursor there, then
    // Up moves to 5. Had Down moved the cursor too, it would end on 6.
    EXPECT_EQ(menus.currentMenu, &pullDown(5));
    EXPECT_EQ(pullDown(5).current, 5);
    closeAllMenus();
    EXPECT_EQ(screenBytes(), before);
}

TEST_F(MenuTest, AllWindowsClosedReopensOnTheBar) {
    // Closing the last window queues the menu key and "F"; a pull-down of
    // disabled items left open before is not shown without a text.
    setText({"Text"});
    bool done = false;
    EXPECT_EQ(menuWith("BK", done), Command::CopyBlock);
    closeAllMenus();
    // Stands in for closing the last window. The bar was left on title 5, which is disabled
    // without a text, so the next run has to move it to 1.
    windows.windowCount = 0;
    menuUntilOutOfKeys("F");
    EXPECT_EQ(menus.currentMenu, menus.rootMenu);
    EXPECT_EQ(menus.rootMenu->current, 1);
    EXPECT_TRUE(row(10).find("Kopiere Block") == std::string::npos);
    EXPECT_EQ(menuWith("<Dn>T", done), Command::OpenWindow);
}

TEST_F(MenuTest, AbortLeavesTheMenuLikeEsc) {
    setText({"Text"});
    menuUntilOutOfKeys("VS");
    // An abort raised two levels deep. No keys are queued, so runMenu must notice the flag before
    // it asks for one, or OutOfReplies would end the test. It leaves the whole menu at once, not
    // one level as Esc does.
    editor.escPressed = true;
    bool done = false;
    EXPECT_EQ(runMenu(done), Command::NoChoice);
    EXPECT_TRUE(done);
    EXPECT_FALSE(editor.menuOpen);
}

// buildMenusFrom answers 0 or the number of a message. Each broken table has to give its own
// message and leave no partly built tree behind.
TEST(MenuBuild, BrokenTablesStopTheProgram) {
    resetMenus();
    constexpr uint8_t SubmenuWithoutTextByte = commandByte(Command::SubmenuWithoutText);
    constexpr uint8_t EditOtherFileByte = commandByte(Command::EditOtherFile);
    constexpr uint8_t QuitByte = commandByte(Command::Quit);
    // Puts a valid bar with a single item in front of the given bytes, so that a case reaches the
    // checks that come after the bar. The end byte is not added; the case has to bring it.
    auto withBar = [](std::vector<uint8_t> rest) {
        std::vector<uint8_t> t = {1, 2, 3, 78, 1, 1, SubmenuWithoutTextByte, 1, 0, 0, 1, 'D'};
        for (uint8_t b : rest) t.push_back(b);
        return t;
    };
    const std::vector<uint8_t> pullDown = {2, 3, 5, 10, 1, 1, EditOtherFileByte, 0, 0, 0, 1, 'X'};
    const std::vector<uint8_t> subMenu = {3, 3, 9, 10, 1, 1, QuitByte, 0, 0, 0, 1, 'Y'};
    struct Case {
        const char* what;
        std::vector<uint8_t> table;
        int message;
    };
    std::vector<uint8_t> twoPullDowns = pullDown;
    twoPullDowns.insert(twoPullDowns.end(), pullDown.begin(), pullDown.end());
    twoPullDowns.push_back(0xFF);
    std::vector<uint8_t> pullDownFirst = pullDown;
    pullDownFirst.push_back(0xFF);
    std::vector<uint8_t> deepWithoutParent = {3, 3, 9, 10, 1, 1, QuitByte, 0, 0, 0, 1, 'Y', 0xFF};
    // One pull-down with one item, followed by two level-3 menus: more than its items can take.
    std::vector<uint8_t> subUnderPlainItem = pullDown;
    subUnderPlainItem.insert(subUnderPlainItem.end(), subMenu.begin(), subMenu.end());
    subUnderPlainItem.insert(subUnderPlainItem.end(), subMenu.begin(), subMenu.end());
    subUnderPlainItem.push_back(0xFF);
    const std::vector<Case> cases = {
        {"pull-down before the bar", pullDownFirst, Msg::MainMenuMustComeFirst},
        {"level 3 before any bar", deepWithoutParent, Msg::MainMenuMustComeFirst},
        {"more pull-downs than bar items", withBar(twoPullDowns), Msg::TooManySubmenus},
        {"more level-3 menus than items", withBar(subUnderPlainItem), Msg::TooManySubmenus},
        {"level 4", withBar({4, 1, 1, 1, 1, 1, EditOtherFileByte, 0, 0, 0, 1, 'X', 0xFF}), Msg::BadSubmenuLevel},
        {"no end byte", withBar({}), Msg::BadSubmenuLevel},
        {"text runs past the end", {1, 2, 3, 78, 1, 1, SubmenuWithoutTextByte, 1, 0, 0, 40, 'D'}, Msg::BadSubmenuLevel},
        {"header cut short", {1, 2, 3}, Msg::BadSubmenuLevel},
        {"empty", {}, Msg::BadSubmenuLevel},
        {"nothing but the end", {0xFF}, Msg::MainMenuMustComeFirst},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buildMenusFrom(c.table), c.message) << c.what;
        // On failure the menus built before the bad entry must be released too, otherwise the next
        // case would start with leftovers.
        EXPECT_EQ(menus.rootMenu, nullptr) << c.what;
        EXPECT_TRUE(menus.ownedMenus.empty()) << c.what;
    }
    // A menu of no items keeps its place empty and takes no memory.
    std::vector<uint8_t> empty = withBar({2, 3, 5, 10, 1, 0, 0xFF});
    EXPECT_EQ(buildMenusFrom(empty), 0);
    EXPECT_EQ(menus.rootMenu->items[0].submenu, nullptr);
    resetMenus();
}

TEST(MenuBuild, ShortOfMemoryStopsTheProgram) {
    resetMenus();
    heapReset();
    // Room for 8000 bytes more than is in use, too little for the whole tree, so building fails
    // partway.
    heapSetLimit(heapUsed() + 8000);
    EXPECT_EQ(buildMenusFrom(menuTableBytes()), Msg::NoMemory);
    EXPECT_EQ(menus.rootMenu, nullptr);
    heapReset();
    // Measured after heapReset has lifted the limit. The tree must use heap memory, and resetMenus
    // must give back exactly that amount.
    const uint64_t used = heapUsed();
    EXPECT_EQ(buildMenusFrom(menuTableBytes()), 0);
    EXPECT_GT(heapUsed(), used);
    resetMenus();
    EXPECT_EQ(heapUsed(), used);
}

/*
 * Runs the settings commands directly and checks what they leave in the current window, in the
 * global settings and in the video state. Commands read their keys while they run, so a test
 * queues the answers with replyKeys first and looks for messages in the recorded screens
 * afterwards. Window switches and page values are also copied to settings.windowDefaults, which
 * new windows start from. Flags such as editor.escPressed outlive a command, so loops over several
 * cases clear them. The scenario at the end types through the whole editor instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "config/settings.h"
#include "config/settingsDialogs.h"
#include "core/editState.h"
#include "core/window.h"
#include "core/windows.h"
#include "menu/menu.h"
#include "tests/menu/menuFixture.h"
#include "platform/cp437.h"
#include "screen/keyboard.h"
#include "screen/video.h"

using namespace meridox;

namespace {

using SettingsDialogsTest = MenuFixture;

// Grouped so that one comparison also catches a switch that changed although it should have
// stayed.
struct WindowFlags {
    bool wordWrap, justify, compressSpaces, fixedTabs, showTabLine;
    bool operator==(const WindowFlags&) const = default;
};

WindowFlags flagsOf(const Window& w) { return {w.wordWrap, w.justify, w.compressSpaces, w.fixedTabs, w.showTabLine}; }
// Sets the fields directly, because the toggle commands would bring their side effects along. The
// first text row depends on showTabLine and has to be worked out again afterwards.
void setFlags(Window& w, const WindowFlags& f) {
    w.wordWrap = f.wordWrap;
    w.justify = f.justify;
    w.compressSpaces = f.compressSpaces;
    w.fixedTabs = f.fixedTabs;
    w.showTabLine = f.showTabLine;
    updateFirstTextRow(&w);
}

}  // namespace

// Justify needs both word wrap and compress: switching it on brings the two along, and switching
// either of them off ends it. Switching justify off leaves both on. In the same way the tab line
// cannot stay without fixed tabs, but fixed tabs do not bring it back.
TEST_F(SettingsDialogsTest, WindowSwitchesAndTheirSideEffects) {
    setText({"Text"});
    struct Case {
        const char* what;
        void (*command)();
        WindowFlags before, after;
    };
    // wordWrap, justify, compressSpaces, fixedTabs, showTabLine
    const std::vector<Case> cases = {
        {"word wrap off ends justify",
         toggleWordWrap,
         {true, true, true, true, false},
         {false, false, true, true, false}},
        {"word wrap on alone", toggleWordWrap, {false, false, false, true, false}, {true, false, false, true, false}},
        {"justify on needs wrap and compress",
         toggleJustify,
         {false, false, false, true, false},
         {true, true, true, true, false}},
        {"justify off alone", toggleJustify, {true, true, true, true, false}, {true, false, true, true, false}},
        {"compress off ends justify",
         toggleCompress,
         {true, true, true, true, false},
         {true, false, false, true, false}},
        {"fixed tabs off hides the tab line",
         toggleFixedTabs,
         {false, false, true, true, true},
         {false, false, true, false, false}},
        {"fixed tabs on alone", toggleFixedTabs, {false, false, true, false, false}, {false, false, true, true, false}},
    };
    for (const Case& c : cases) {
        Window& w = *current();
        setFlags(w, c.before);
        c.command();
        EXPECT_EQ(flagsOf(w), c.after) << c.what;
        // The top row of a window holds no text. With topRow 2 the text starts in row 3, or in row
        // 4 when the tab line is shown.
        EXPECT_EQ(w.firstTextRow, w.topRow + 1 + (w.showTabLine ? 1 : 0)) << c.what;
        // The window's values are the defaults for new windows now.
        EXPECT_EQ(settings.windowDefaults.wordWrap, w.wordWrap) << c.what;
        EXPECT_EQ(settings.windowDefaults.justify, w.justify) << c.what;
        EXPECT_EQ(settings.windowDefaults.showTabLine, w.showTabLine) << c.what;
    }
}

TEST_F(SettingsDialogsTest, SimpleSwitches) {
    setText({"Text"});
    Window& w = *current();
    struct Case {
        const char* what;
        void (*command)();
        std::function<bool()> value;
    };
    // The values are read through functions because they must be fetched anew after each command.
    // Those that read w work because w is the current window, the one the commands change.
    const std::vector<Case> cases = {
        {"insert", toggleInsert, [&] { return w.insertMode; }},
        {"auto indent", toggleAutoIndent, [&] { return w.autoIndent; }},
        {"font display", toggleFontDisplay, [&] { return w.showFonts; }},
        {"tabs as spaces", toggleReadTabsAsSpaces, [] { return settings.readTabsAsSpaces; }},
        {"word star", toggleReadWordStar, [] { return settings.readWordStarFormat; }},
        {"spaces as tabs", toggleWriteSpacesAsTabs, [] { return settings.writeSpacesAsTabs; }},
        {"keys in menus", toggleMenuKeyDisplay, [] { return settings.showKeysInMenus; }},
    };
    for (const Case& c : cases) {
        // No starting value is assumed: the first call must change it and the second must bring it
        // back.
        const bool was = c.value();
        c.command();
        EXPECT_NE(c.value(), was) << c.what;
        c.command();
        EXPECT_EQ(c.value(), was) << c.what;
    }
    EXPECT_EQ(settings.windowDefaults.insertMode, w.insertMode);
}

TEST_F(SettingsDialogsTest, PageBreaksSetTheGutterAndRestartPagination) {
    setText({"Text"});
    Window& w = *current();
    // Set by hand so that the restart can be seen: the command has to clear it.
    w.paginationDone = true;
    togglePageBreaks();
    EXPECT_TRUE(w.showPageBreaks);
    EXPECT_EQ(w.gutterWidth, 1);
    EXPECT_FALSE(w.paginationDone);
    EXPECT_TRUE(settings.windowDefaults.showPageBreaks);
    togglePageBreaks();
    EXPECT_EQ(w.gutterWidth, 0);
    EXPECT_FALSE(settings.windowDefaults.showPageBreaks);
}

// While a window exists, the switch changes the stored setting and the present zoom together.
TEST_F(SettingsDialogsTest, ZoomNewWindows) {
    setText({"Text"});
    toggleZoomNewWindows();
    EXPECT_TRUE(settings.zoomNewWindows);
    EXPECT_TRUE(windows.zoomed);
    toggleZoomNewWindows();
    EXPECT_FALSE(settings.zoomNewWindows);
    EXPECT_FALSE(windows.zoomed);  // one window: the zoom ends too
    // Without a text only the setting changes.
    windows.windowCount = 0;
    toggleZoomNewWindows();
    EXPECT_TRUE(settings.zoomNewWindows);
    EXPECT_FALSE(windows.zoomed);
}

// At least one line must remain for text. Page length 6 with 3 and 3 blank lines leaves 0 and is
// refused, as are 63 lines at the top of a 66-line page with 3 at the bottom. 62 at the bottom
// with 3 at the top leaves 66 - 3 - 62 = 1 and is accepted. The upper limit for the page length is
// 384.
TEST_F(SettingsDialogsTest, NumberPromptsKeepTheirRanges) {
    setText({"Text"});
    Window& w = *current();
    struct Case {
        const char* what;
        void (*command)();
        std::string keys;
        // Returns a reference, so the same function sets the starting value and reads the result.
        std::function<int&()> value;
        int start, expected;
        std::string_view message;  // shown, or empty
    };
    const std::vector<Case> cases = {
        {"page length within range", setPageLength, "70<Enter>", [&]() -> int& { return w.pageLength; }, 66, 70, ""},
        {"page length below the blank lines", setPageLength, "6<Enter>", [&]() -> int& { return w.pageLength; }, 66, 66,
         "Integerzahl außerhalb Bereich"_cp},
        {"page length above 384", setPageLength, "385<Enter>", [&]() -> int& { return w.pageLength; }, 66, 66,
         "Integerzahl außerhalb Bereich"_cp},
        {"top blank lines", setTopBlankLines, "5<Enter>", [&]() -> int& { return w.topBlankLines; }, 3, 5, ""},
        {"top blank lines too many", setTopBlankLines, "63<Enter>", [&]() -> int& { return w.topBlankLines; }, 3, 3,
         "Integerzahl außerhalb Bereich"_cp},
        {"bottom blank lines, largest", setBottomBlankLines, "62<Enter>", [&]() -> int& { return w.bottomBlankLines; },
         3, 62, ""},
        {"not a number", setBottomBlankLines, "4x<Enter>", [&]() -> int& { return w.bottomBlankLines; }, 3, 3,
         "Ungültige Integerzahl"_cp},
        {"Esc", setTopBlankLines, "9<Esc>", [&]() -> int& { return w.topBlankLines; }, 3, 3, ""},
        {"empty answer", setTopBlankLines, "^X<Enter>", [&]() -> int& { return w.topBlankLines; }, 3, 3, ""},
    };
    for (const Case& c : cases) {
        w.pageLength = 66;
        w.topBlankLines = 3;
        w.bottomBlankLines = 3;
        // Comes after the three common values, because it overwrites one of them.
        c.value() = c.start;
        w.paginationDone = true;
        // Recorded screens pile up over the cases. Those from this index on belong to the present
        // case, so an earlier message cannot count for it.
        const size_t base = snapshots().size();
        forgetReplies();
        // The extra <Esc> answers the message of a refused number. Where no message appears it may
        // stay unused, which is why forgetReplies runs before the next case.
        replyKeys({c.keys, "<Esc>"});
        c.command();
        editor.escPressed = false;
        editor.commandFailed = false;
        EXPECT_EQ(c.value(), c.expected) << c.what;
        // Pagination must restart exactly when the value has changed. A refused, cancelled or
        // empty answer leaves it done.
        EXPECT_EQ(w.paginationDone, c.expected == c.start) << c.what;
        bool shown = false;
        for (size_t i = base; i < snapshots().size(); ++i)
            for (const std::string& r : snapshots()[i].rows)
                shown |= !c.message.empty() && r.find(c.message) != std::string::npos;
        EXPECT_EQ(shown, !c.message.empty()) << c.what;
        if (c.expected != c.start) {
            EXPECT_EQ(settings.windowDefaults.pageLength, w.pageLength) << c.what;
        }
    }
}

// The blank lines alone would take 6 of the 4 lines, leaving 4 - 3 - 3 = -2, so a check that
// merely looked for a remainder of zero would let this through.
TEST_F(SettingsDialogsTest, PageLengthFourWithThreeAndThreeBlankLinesIsRefused) {
    setText({"Text"});
    replyKeys({"4<Enter>", "<Esc>"});
    setPageLength();
    EXPECT_EQ(current()->pageLength, 66);
    EXPECT_TRUE(shown("Integerzahl außerhalb Bereich"_cp));
}

TEST_F(SettingsDialogsTest, UndeleteLimitIsStoredToo) {
    replyKeys({"5<Enter>"});
    setUndeleteLimit();
    EXPECT_EQ(editState.undeleteLimit, 5);
    // The limit is kept in two places, and an accepted number must reach both.
    EXPECT_EQ(settings.undoBufferSize, 5);
    replyKeys({"40000<Enter>", "<Esc>"});
    setUndeleteLimit();
    EXPECT_EQ(editState.undeleteLimit, 5);
}

// A leading point or blank is dropped, the text ends at the next blank and is turned into
// capitals, so " a b" gives "A". An empty answer is valid and makes the mask "*.*".
TEST_F(SettingsDialogsTest, DefaultExtension) {
    struct Case {
        std::vector<std::string> keys;
        const char* stored;
        const char* mask;
    };
    // The order matters: the last case gives up and expects the TXT stored by the case before it.
    // After a wildcard the first <Esc> closes the message and the prompt comes again, to be
    // answered anew or left with a second <Esc>.
    const std::vector<Case> cases = {
        {{".tx<Enter>"}, "TX", "*.TX"},
        {{"doc<Enter>"}, "DOC", "*.DOC"},
        {{" a b<Enter>"}, "A", "*.A"},
        {{"^X<Enter>"}, "", "*.*"},
        {{"*.t<Enter>", "<Esc>", "txt<Enter>"}, "TXT", "*.TXT"},
        {{"?<Enter>", "<Esc>", "<Esc>"}, "TXT", "*.TXT"},
    };
    for (const Case& c : cases) {
        forgetReplies();
        for (const std::string& k : c.keys) replyKeys({k});
        setDefaultExtension();
        editor.escPressed = false;
        EXPECT_EQ(settings.defaultExtension, c.stored) << c.keys[0];
        EXPECT_EQ(editor.defaultFileMask, c.mask) << c.keys[0];
    }
    EXPECT_TRUE(shown("In Datei-Extension keine Platzhalter zulässig"_cp));
}

TEST_F(SettingsDialogsTest, ColoursDialogEditsOneTableAndStoresItTwice) {
    setText({"Text"});
    const ColourTable before = video.activeColours;
    // Down to "Block", into the chart, one foreground to the right, one
    // background down, keep; then leave.
    replyKeys({"<Dn><Enter>", "<Rgt>", "<Dn>", "<Enter>", "<Esc>"});
    screenColours();
    // From 0Fh: foreground 15 wraps round to 0, background 0 becomes 1.
    ASSERT_EQ(before[1], 0x0F);
    // The background is the high half of the byte and the foreground the low half, so background 1
    // with foreground 0 is 10h.
    const uint8_t expected = 0x10;
    EXPECT_EQ(video.activeColours[1], expected);
    for (int i = 0; i < 16; ++i) {
        if (i != 1) {
            EXPECT_EQ(video.activeColours[size_t(i)], before[size_t(i)]) << i;
        }
    }
    // The edited table goes into both stored tables, whichever adapter is in use.
    EXPECT_EQ(settings.monoColours, video.activeColours);
    EXPECT_EQ(settings.colourColours, video.activeColours);
    EXPECT_EQ(video.controlCharAttr, expected);  // derived attributes follow
    // Roles count from 1 while the table counts from 0: entry 1 is role 2.
    EXPECT_EQ(settingsDialogs.colourRole, 2);
    EXPECT_TRUE(editor.screenDirty);
    EXPECT_TRUE(shown("Auswahl"));
    EXPECT_TRUE(shown("Statuszeile"));
}

// <Up> from the first role wraps round to the last, 16. The first <Esc> leaves the chart and must
// undo the colour already changed by <Lft>; the second leaves the dialog, which still remembers
// the role.
TEST_F(SettingsDialogsTest, ColoursDialogEscPutsTheColourBack) {
    setText({"Text"});
    const ColourTable before = video.activeColours;
    replyKeys({"<Up><Enter>", "<Lft>", "<Esc>", "<Esc>"});
    screenColours();
    EXPECT_EQ(video.activeColours, before);
    EXPECT_EQ(settingsDialogs.colourRole, 16);
}

TEST_F(SettingsDialogsTest, ColoursDialogFromTheMenuOpensTheMenuAgain) {
    setText({"Text"});
    // Chosen from the menu, a changed colour opens the menu again through
    // the type-ahead, after a full redraw without the menu.
    replyKeys({"VB"});
    bool done = true;
    // The dialog has to be reached through runMenu here, since the queued menu keys expected below
    // belong to that path.
    ASSERT_EQ(runMenu(done), Command::ScreenColours);
    replyKeys({"<Enter>", "<Rgt>", "<Enter>", "<Esc>"});
    screenColours();
    EXPECT_TRUE(editor.commandDone);
    EXPECT_FALSE(editor.menuOpen);
    std::string queued;
    while (!ringEmpty()) queued.push_back(char(takeKey()));
    EXPECT_EQ(queued, menuKeys1() + "O");
}

TEST_F(SettingsDialogsTest, DisplaySwitches) {
    const bool snow = video.snowCheck;
    toggleSnowControl();
    // The check runs only on a colour adapter and while noSnowCheck is off. Without a colour
    // adapter it stays off through both calls, and this comparison still holds.
    EXPECT_EQ(video.snowCheck, video.colourAdapter && !settings.noSnowCheck);
    toggleSnowControl();
    EXPECT_EQ(video.snowCheck, snow);
    toggleBlockCursor();
    EXPECT_TRUE(settings.blockCursor);
    EXPECT_EQ(video.blockCursorRow, 2);
    toggleBlockCursor();
    EXPECT_FALSE(settings.blockCursor);
}

TEST_F(SettingsDialogsTest, TallModeWithoutEga) {
    video.egaPresent = false;
    // Answers the message, which would otherwise wait for a key.
    replyKeys({"<Esc>"});
    toggle43Lines();
    EXPECT_FALSE(settings.lines43);
    EXPECT_TRUE(shown("EGA-Karte muß installiert sein"_cp));
}

TEST_F(SettingsDialogsTest, TallModeRefitsTheWindows) {
    // A terminal of 50 rows starts in the tall mode.
    start(50);
    setText({"eins", "zwei"});
    ASSERT_TRUE(video.egaPresent);
    ASSERT_TRUE(settings.lines43);
    ASSERT_EQ(video.screenRows, 50);
    ASSERT_TRUE(splitWindow(1));
    ASSERT_TRUE(splitWindow(2));
    // The count is set by hand after the two splits, and the rows below are then laid out directly
    // to give known sizes.
    windows.windowCount = 3;
    const int rows[3][2] = {{2, 17}, {18, 33}, {34, 50}};
    for (int i = 1; i <= 3; ++i) {
        windowAt(i)->topRow = rows[i - 1][0];
        windowAt(i)->bottomRow = rows[i - 1][1];
        // The cursor stands on the last text row, so a window that shrinks has to move it up.
        windowAt(i)->cursorRow = textHeight(windowAt(i));
        updateFirstTextRow(windowAt(i));
    }
    // Off: the windows fit into 25 rows from the last one upward.
    toggle43Lines();
    EXPECT_FALSE(settings.lines43);
    EXPECT_EQ(video.screenRows, 25);
    // Worked out from row 25 upward: the third window began at row 34 and is squeezed into the
    // last three rows, 23 to 25. The second must then end at 22 and keeps its top row 18. The
    // first already ended at 17 and stays as it was.
    const int fitted[3][2] = {{2, 17}, {18, 22}, {23, 25}};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(windowAt(i)->topRow, fitted[i - 1][0]) << i;
        EXPECT_EQ(windowAt(i)->bottomRow, fitted[i - 1][1]) << i;
        EXPECT_EQ(windowAt(i)->firstTextRow, fitted[i - 1][0] + 1) << i;
        // A cursor left at its old row would lie below the end of a window that has shrunk.
        EXPECT_LE(windowAt(i)->cursorRow, textHeight(windowAt(i))) << i;
    }
    // On again: the last window reaches down to the last row.
    toggle43Lines();
    EXPECT_TRUE(settings.lines43);
    EXPECT_EQ(video.screenRows, 50);
    // The old layout does not come back: the last window takes all the new rows, 23 to 50, and the
    // second still ends at 22.
    EXPECT_EQ(windowAt(3)->bottomRow, 50);
    EXPECT_EQ(windowAt(2)->bottomRow, 22);
}

// The window hidden behind the zoomed one must be refitted too. Otherwise it would still reach
// below row 25 once the zoom ends.
TEST_F(SettingsDialogsTest, TallModeWithAZoomedWindow) {
    start(50);
    setText({"eins"});
    ASSERT_TRUE(splitWindow(1));
    windows.windowCount = 2;
    makeWindowCurrent(1);
    toggleZoom(false);
    toggle43Lines();  // off
    EXPECT_TRUE(windows.zoomed);
    EXPECT_EQ(current()->bottomRow, 25);
    EXPECT_EQ(windowAt(2)->bottomRow, 25);
    toggleZoom(false);
    // After the zoom the two windows must meet without a gap or an overlap and fill the screen to
    // its last row.
    EXPECT_EQ(windowAt(1)->bottomRow + 1, windowAt(2)->topRow);
    EXPECT_EQ(windowAt(2)->bottomRow, 25);
}

#include "tests/support/harness.h"

namespace {

// The point may be typed but does not count as one of the three letters: ".txt" is stored whole,
// while "abcd" loses its fourth letter. The search includes the menu's frame, so the extension
// must stand right against the edge.
TEST(SettingsDialogsScenario, TheExtensionFieldTakesAPointAndThreeLetters) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {{".txt", "TXT"}, {"txt", "TXT"}, {".md", "MD"}, {"abcd", "ABC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Harness h({"a.txt"}, {{"a.txt", "eins\r\n"}});
        h.keys("<F10>VSE");
        h.keys(c.typed);
        h.keys("<Enter>");
        EXPECT_EQ(settings.defaultExtension, c.stored) << h.screenDump();
        // The menu, open again, shows it.
        EXPECT_NE(h.screenDump().find(std::string(" ") + c.stored + "║"), std::string::npos) << h.screenDump();
    }
}

}  // namespace

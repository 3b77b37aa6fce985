/*
 * Carries out the commands that change settings: switches of the current window, switches of the
 * whole editor, screen modes, number prompts and the colours dialog. Window switches change the
 * window first and then copy its values into the defaults for new windows, while editor switches
 * write the settings record directly. Changes that show on the screen mostly set the editor's
 * dirty flags; a new line mode also refits the windows and redraws at once. Nothing here writes
 * the configuration file, so a change lasts beyond the run only after a save.
 */
#include "config/settingsDialogs.h"

#include <algorithm>
#include <string>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/cursorMovement.h"
#include "core/editState.h"
#include "core/textHooks.h"
#include "core/window.h"
#include "core/windowLayout.h"
#include "core/windows.h"
#include "menu/help.h"
#include "menu/menu.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "screen/inputLine.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"
#include "screen/video.h"
#include "screen/windowDisplay.h"
#include "search/strings.h"

namespace meridox {

// Keeps the role last chosen in the colours dialog, so that the dialog opens on it the next time.
SettingsDialogState settingsDialogs;

namespace {

// This limit and the one for undeleting must agree with those of the configuration file reader: a
// larger value accepted here would be saved but refused at the next start.
constexpr int MaxPageLength = 384;
constexpr int ExtensionFieldLength = 4;
constexpr int MaxUndeleteLimit = 32767;
constexpr int RoleCount = 16;

// A window switch: nothing without a window; afterwards the window's
// settings are the defaults and its display is redrawn.
template <typename F>
void changeWindow(F&& change) {
    Window* w = windows.currentWindow;
    if (!w) return;
    // The change has to come before the copy, as refreshWindowDefaults reads the window's fields.
    change(*w);
    refreshWindowDefaults();
    editor.screenDirty = true;
    editor.cursorDirty = true;
}

// The prompt works on a copy, so a refused or abandoned answer leaves the value alone; false tells
// the caller to skip its follow-up work.
bool askWindowNumber(int& value, int message, int low, int high) {
    bool emptyAnswer = false;
    int answer = value;
    if (!askNumber(answer, message, low, high, emptyAnswer)) return false;
    value = answer;
    return true;
}

// Shared end of the three page prompts: blank lines and page length decide where pages break, so
// the breaks must be worked out again.
void pageLayoutChanged(Window& w) {
    pageBreaksOutdated(&w);
    refreshWindowDefaults();
    editor.screenDirty = true;
}

void clearWholeScreen() {
    const std::string blanks(ScreenColumns, ' ');
    for (int row = 1; row <= video.screenRows; ++row) fastWrite(blanks, row, 1, video.activeColours[ColourText]);
}

// Gives the first visible window, or null. It does not test windows.zoomed, so the result means
// the zoomed window only while zoom is on; callers check that themselves.
Window* visibleZoomedWindow() {
    Window* found = nullptr;
    forEachWindow([&](Window* w) {
        if (!found && w->visible) found = w;
    });
    return found;
}

// 25 lines: the windows are fitted from the last one upward, each ending
// above the next; one left with fewer than three rows grows upward.
void fitWindowsInto25Lines() {
    Window* first = windows.firstWindow;
    if (!first) return;
    const bool wasZoomed = windows.zoomed;
    // Zoom is off while the rows are fitted, so that the split layout is what gets changed, and
    // comes back at the end.
    if (wasZoomed) toggleZoom(false);
    // The window list is a ring: the one before the first is the last. A null link means a single
    // window.
    Window* w = first->prev ? first->prev : first;
    int bottom = video.screenRows;
    for (int n = 0; n < WindowRecords; ++n) {
        w->bottomRow = bottom;
        // With 25 rows, a last window starting at row 30 gets bottom 25 and top 23, and the window
        // before it then ends at row 22. One starting at row 21 keeps its top.
        if (w->bottomRow - w->topRow + 1 < 3) w->topRow = w->bottomRow - 2;
        updateFirstTextRow(w);
        if (w == first) break;
        bottom = w->topRow - 1;
        w = w->prev;
    }
    // Never above the window area (more windows than three rows each fit).
    if (first->topRow < video.firstWindowRow) fitWindowsToScreen();
    forEachWindow([](Window* o) { keepCursorInWindow(o); });
    if (wasZoomed) toggleZoom(false);
}

// Only the last window takes the added rows; the others keep their places. A zoomed window is
// stretched as well, since it is the one on show.
void fitWindowsIntoTallScreen() {
    Window* first = windows.firstWindow;
    if (!first) return;
    Window* last = first->prev ? first->prev : first;
    const int rows = video.screenRows;
    if (windows.zoomed) {
        if (Window* z = visibleZoomedWindow()) {
            z->bottomRow = rows;
            // The last window's own bottom row is put aside while it is zoomed, so the saved value
            // must grow too, or leaving zoom would bring back the old height.
            if (z == last) windows.zoomSavedBottomRow = rows;
            updateFirstTextRow(z);
        }
    }
    if (!windows.zoomed || visibleZoomedWindow() != last) {
        last->bottomRow = rows;
        updateFirstTextRow(last);
    }
}

void drawRoleLine(int role, int selected) {
    // Roles 1 to 16 fall on rows 6 to 21, inside the box that screenColours opens on rows 5 to 22.
    const int row = 5 + role;
    fastWrite(role == selected ? "►"_cp : " ", row, 2, video.activeColours[ColourMenuText]);
    std::string cells = messageText(Msg::FirstColourRole + role - 1);  // roles count from 1
    // Padding or cutting to 15 cells fills columns 3 to 17, so the colour shows across the line
    // and an older text leaves no rest.
    cells.resize(15, ' ');
    fastWrite(cells, row, 3, video.activeColours[size_t(role - 1)]);
}

// Lets the user pick the role's colour from the 16 x 8 combinations; true
// when it ends different from what it was.
bool editRoleColour(int role) {
    // A reference into the active table: each move changes the real colour at once, and Esc has to
    // put the original back.
    uint8_t& colour = video.activeColours[size_t(role - 1)];
    const uint8_t original = colour;
    // The low four bits are the foreground and the next three the background: 0x70 gives f = 0 and
    // b = 7. The top bit has no place in the grid.
    int f = original & 0x0F;
    int b = (original >> 4) & 0x07;

    BoxRecord box;
    openTitledBox(DialogFrame, messageText(Msg::ChoiceTitle), 21, 13, 38, 22, box);
    // Each combination has a fixed cell at row 14 + background and column 22 + foreground; 0x1E
    // stands at row 15, column 36.
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg) fastWrite("x", 14 + bg, 22 + fg, uint8_t(bg * 16 + fg));
    setMessageLine(messageText(Msg::ColourChoiceHint));

    const KeySet keys{ChoiceRight, ChoiceUp, ChoiceHelp, KeyEnter, ChoiceLeft, ChoiceDown, KeyEsc};
    for (;;) {
        const auto attribute = uint8_t(b * 16 + f);
        colour = attribute;
        drawRoleLine(role, role);
        fastWrite("☻"_cp, 14 + b, 22 + f, attribute);
        const uint8_t key = readChoice(keys);
        // The cell is unmarked before f and b move on. The original colour keeps a sign of its
        // own, so the user can find the way back to it.
        fastWrite(attribute == original ? "Φ"_cp : "x", 14 + b, 22 + f, attribute);
        if (editor.escPressed || key == KeyEsc) {
            colour = original;
            drawRoleLine(role, role);
            break;
        }
        if (key == KeyEnter) break;
        switch (key) {
        case ChoiceRight: f = (f + 1) % 16; break;
        // Left adds 15 instead of taking away 1, so that 0 wraps to 15 without going negative; Up
        // does the same with 7 of 8.
        case ChoiceLeft: f = (f + 15) % 16; break;
        case ChoiceUp: b = (b + 7) % 8; break;
        case ChoiceDown: b = (b + 1) % 8; break;
        case ChoiceHelp: showHelp(Command::ScreenColours); break;
        default: break;
        }
    }
    closeTitledBox(box);
    // The role list goes on waiting for keys after this, so its hidden cursor and its hint are
    // restored here.
    hideCursor();
    setMessageLine(messageText(Msg::CursorChangeHint));
    return colour != original;
}

}  // namespace

void resetSettingsDialogs() { settingsDialogs = SettingsDialogState{}; }

// --- switches of the window ---------------------------------------------------

void toggleInsert() {
    changeWindow([](Window& w) { w.insertMode = !w.insertMode; });
}

void toggleAutoIndent() {
    changeWindow([](Window& w) { w.autoIndent = !w.autoIndent; });
}

void toggleWordWrap() {
    changeWindow([](Window& w) {
        w.wordWrap = !w.wordWrap;
        // Justify needs both word wrap and compressing, so switching either off takes it along.
        // Switching them on again does not bring it back.
        if (!w.wordWrap) w.justify = false;
    });
}

void toggleJustify() {
    changeWindow([](Window& w) {
        w.justify = !w.justify;
        // Switching justify on brings its two partners with it; switching it off leaves them on.
        if (w.justify) {
            w.wordWrap = true;
            w.compressSpaces = true;
        }
    });
}

void toggleCompress() {
    changeWindow([](Window& w) {
        w.compressSpaces = !w.compressSpaces;
        if (!w.compressSpaces) w.justify = false;
    });
}

void toggleFixedTabs() {
    changeWindow([](Window& w) {
        w.fixedTabs = !w.fixedTabs;
        // The tab line exists only with fixed tabs. Its row goes back to the text, so the first
        // text row is set anew before the cursor is fitted to it.
        if (!w.fixedTabs && w.showTabLine) {
            w.showTabLine = false;
            updateFirstTextRow(&w);
            keepCursorInWindow(&w);
        }
    });
}

void togglePageBreaks() {
    changeWindow([](Window& w) {
        w.showPageBreaks = !w.showPageBreaks;
        if (w.showPageBreaks) {
            // The gutter width is not among the stored window settings and has to follow the
            // switch here.
            w.gutterWidth = 1;
            pageBreaksOutdated(&w);
        } else {
            w.gutterWidth = 0;
        }
    });
}

void toggleFontDisplay() {
    changeWindow([](Window& w) { w.showFonts = !w.showFonts; });
}

// --- switches of the editor ---------------------------------------------------

void toggleReadTabsAsSpaces() { settings.readTabsAsSpaces = !settings.readTabsAsSpaces; }

void toggleReadWordStar() { settings.readWordStarFormat = !settings.readWordStarFormat; }

void toggleWriteSpacesAsTabs() { settings.writeSpacesAsTabs = !settings.writeSpacesAsTabs; }

void toggleZoomNewWindows() {
    settings.zoomNewWindows = !settings.zoomNewWindows;
    // Without a text there is nothing to zoom; the next window opens zoomed.
    if (windows.windowCount == 0) return;
    const bool zoomIn = settings.zoomNewWindows && !windows.zoomed;
    // Switching off leaves zoom only with a single window; with two or more the current zoom
    // stays, and only windows opened later are affected.
    const bool zoomOut = !settings.zoomNewWindows && windows.zoomed && windows.windowCount <= 1;
    if (zoomIn || zoomOut) toggleZoom(false);
}

// --- the display ---------------------------------------------------------------

void toggleSnowControl() {
    settings.noSnowCheck = !settings.noSnowCheck;
    // The setting is stored as a negative, the video flag as a positive: checking happens only on
    // a colour adapter with noSnowCheck off.
    video.snowCheck = video.colourAdapter && !settings.noSnowCheck;
}

void toggleBlockCursor() {
    // The highlighted cell is put back while the block cursor is still the setting in force.
    if (settings.blockCursor) unpaintBlockCursor();
    settings.blockCursor = !settings.blockCursor;
    if (settings.blockCursor) video.blockCursorRow = 2;
    editor.cursorDirty = true;
    editor.screenDirty = true;
}

void toggle43Lines() {
    // Refused before the setting is touched, so lines43 keeps its value.
    if (!video.egaPresent) {
        showMessage(Msg::NeedsEga);
        return;
    }
    settings.lines43 = !settings.lines43;
    // The mode comes first, since the fitting takes its bottom row from video.screenRows.
    if (settings.lines43) {
        selectLines43();
        fitWindowsIntoTallScreen();
    } else {
        selectLines25();
        fitWindowsInto25Lines();
    }
    editor.screenDirty = true;
    editor.cursorDirty = true;
    if (windows.windowCount == 0) {
        clearWholeScreen();
    } else {
        // A waiting key must not cut this redraw short, as the whole screen has to match the new
        // mode.
        ScopedValue uninterrupted(editor.redrawMayBeInterrupted, false);
        redrawScreen();
    }
    // Message line and menus lie over the windows and are therefore drawn after them.
    putMessageLine();
    redrawOpenMenus();
}

// --- number prompts ----------------------------------------------------------

void setTopBlankLines() {
    Window* w = windows.currentWindow;
    if (!w) return;
    // One text line must remain: with 66 lines and 3 blank at the bottom, the top may have at most
    // 62. The configuration file reader applies the same rule.
    if (askWindowNumber(w->topBlankLines, Msg::TopMarginLabel, 0, w->pageLength - w->bottomBlankLines - 1))
        pageLayoutChanged(*w);
}

void setBottomBlankLines() {
    Window* w = windows.currentWindow;
    if (!w) return;
    if (askWindowNumber(w->bottomBlankLines, Msg::BottomMarginLabel, 0, w->pageLength - w->topBlankLines - 1))
        pageLayoutChanged(*w);
}

void setPageLength() {
    Window* w = windows.currentWindow;
    if (!w) return;
    // The lower limit is the same rule seen from the other side: 3 and 3 blank lines need a page
    // of at least 7.
    if (askWindowNumber(w->pageLength, Msg::PageLengthLabel, w->topBlankLines + w->bottomBlankLines + 1, MaxPageLength))
        pageLayoutChanged(*w);
}

void setUndeleteLimit() {
    // The running limit lives in editState; this copy is what a save stores.
    if (askWindowNumber(editState.undeleteLimit, Msg::UndeleteBufferLabel, 0, MaxUndeleteLimit))
        settings.undoBufferSize = editState.undeleteLimit;
}

void setDefaultExtension() {
    for (;;) {
        // Each pass starts from the stored extension, so a refused answer is not offered again.
        std::string answer = settings.defaultExtension;
        // Room for a point and three letters, as people write an extension.
        inputBox(messageText(Msg::FileExtensionLabel), 10, 20, 6, answer, ExtensionFieldLength);
        if (editor.escPressed) return;
        if (answer.find_first_of("*?") != std::string::npos) {
            showMessage(Msg::NoWildcardsInExtension);
            // The box again, not the end of the command.
            editor.commandFailed = false;
            continue;
        }
        // ".txt" becomes "TXT" and the file mask "*.TXT". Four letters without a point also fit
        // the field, so "html" is cut to "HTM".
        if (!answer.empty() && answer.front() == '.') answer.erase(0, 1);
        trimLeadingBlanks(answer);
        cutAtFirstBlank(answer);
        upcaseString(answer);
        if (answer.size() > 3) answer.resize(3);
        settings.defaultExtension = answer;
        editor.defaultFileMask = answer.empty() ? std::string("*.*") : "*." + answer;
        return;
    }
}

// --- the colours dialog --------------------------------------------------------

void screenColours() {
    int& role = settingsDialogs.colourRole;
    // Keeps role - 1 a valid index into the colour table.
    role = std::clamp(role, 1, RoleCount);

    BoxRecord box;
    openTitledBox(DialogFrame, messageText(Msg::ColoursTitle), 1, 5, 18, 22, box);
    hideCursor();
    clearHint();
    setMessageLine(messageText(Msg::CursorChangeHint));
    for (int r = 1; r <= RoleCount; ++r) drawRoleLine(r, role);

    bool changed = false;
    const KeySet keys{ChoiceRight, ChoiceUp, ChoiceHelp, KeyEnter, ChoiceLeft, ChoiceDown, KeyEsc};
    for (;;) {
        const uint8_t key = readChoice(keys);
        if (editor.escPressed || key == KeyEsc) break;
        const int old = role;
        if (key == ChoiceUp) role = role == 1 ? RoleCount : role - 1;
        else if (key == ChoiceDown) role = role == RoleCount ? 1 : role + 1;
        else if (key == ChoiceHelp) showHelp(Command::ScreenColours);
        else if (key == KeyEnter && editRoleColour(role)) changed = true;
        // role refers to the kept state and has already moved, so the old line is redrawn to lose
        // its marker and the new one to gain it.
        if (role != old) {
            drawRoleLine(old, role);
            drawRoleLine(role, role);
        }
    }

    // Done on every way out, because accepted colours are already in the active table.
    buildDerivedAttributes();
    restoreIdleLine();
    closeTitledBox(box);

    if (changed) {
        editor.screenDirty = true;
        if (editor.menuOpen) {
            // The menu comes back in the pull-down it was left in, as after
            // the other settings, not on the bar.
            Menu* const reopenIn = menus.currentMenu;
            // Open menus still show the old colours, so they are closed, the text is redrawn, and
            // the keys pushed in front of waiting input open them again. Closing comes before
            // currentMenu is set back.
            closeAllMenus();
            if (windows.windowCount > 0) {
                ScopedValue uninterrupted(editor.redrawMayBeInterrupted, false);
                redrawScreen();
            }
            menus.currentMenu = reopenIn;
            editor.commandDone = true;
            pushKeysFront(menuKeys1() + "O");
        }
    }
    // Until here the edits are only in the video state; a save reads the settings record.
    settings.monoColours = video.activeColours;
    settings.colourColours = video.activeColours;
}

}  // namespace meridox

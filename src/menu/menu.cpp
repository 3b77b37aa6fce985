/*
 * Runs a bar with pull-downs and submenus by keyboard and hands the chosen command back to the
 * caller. runMenu draws the tree from the root, then reads a key and lets handleMenuKey act on
 * menus.currentMenu, until a key ends the choice. Three things in the shared state must agree:
 * currentMenu has the focus, each menu's current and childOpen describe the open path, and
 * boxOwner with savedCells tells which box of a level is on the screen. Drawing follows childOpen
 * downwards, while boxes close from the deepest level up, because each one restores the cells it
 * covered. Whether a text is open decides which items can be reached at all.
 */
#include "menu/menu.h"

#include <algorithm>
#include <array>

#include "command/commandTable.h"
#include "command/editorState.h"
#include "command/keyNames.h"
#include "command/keyTable.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/editState.h"
#include "core/window.h"
#include "menu/help.h"
#include "platform/cp437.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/video.h"
#include "search/strings.h"

namespace meridox {

namespace {

constexpr int HelpPromptRow = 13;

bool textOpen() { return windows.windowCount > 0; }

// Menus of the same level share one record, so one box per level can be on the screen. The clamp
// keeps a level outside 1 to MenuLevels from indexing past the array.
MenuLevelStyle& styleOf(const Menu& m) { return menus.levels[size_t(std::clamp(int(m.level), 1, MenuLevels) - 1)]; }

bool boxOnScreen(const Menu& m) { return styleOf(m).boxOwner == &m; }

void closeLevel(int level) {
    MenuLevelStyle& s = menus.levels[size_t(level - 1)];
    if (!s.boxOwner) return;
    const Menu& m = *s.boxOwner;
    // left, top, width and height describe the inside of the box. The frame adds one cell on each
    // side, hence the - 1 and + 2, which must match the corners given to openBox in drawMenu.
    closeBox(s.savedCells, m.left - 1, m.top - 1, m.width + 2, m.height + 2);
    s.boxOwner = nullptr;
}

// The boxes lie on each other by level, so the deepest goes first.
void closeBoxesFrom(int level) {
    for (int l = MenuLevels; l >= std::max(level, 1); --l) closeLevel(l);
}

// The menu must have at least one item, since the clamp needs an upper bound of 1 or more. A
// current that is out of range falls back to the nearest item.
MenuItem& currentItem(Menu& m) { return m.items[size_t(std::clamp(int(m.current), 1, int(m.itemCount)) - 1)]; }
const MenuItem& currentItem(const Menu& m) {
    return m.items[size_t(std::clamp(int(m.current), 1, int(m.itemCount)) - 1)];
}

// The menu whose current item opened m.
Menu* parentOf(const Menu& m) {
    Menu* root = menus.rootMenu;
    if (!root || &m == root) return nullptr;
    if (m.level == 2) return root;
    // A level 3 menu is looked up through the bar's current item, so the answer holds while the
    // bar still highlights the pull-down that m was opened from. It is null when that item has no
    // submenu.
    return currentItem(*root).submenu;
}

bool anyEnabled(const Menu& m) {
    for (int i = 1; i <= m.itemCount; ++i)
        if (itemEnabled(m, i)) return true;
    return false;
}

// The menu can be shown as it is: each menu above it has an enabled item
// opening it, and it has an enabled item itself.
bool chainUsable(const Menu& m) {
    if (!anyEnabled(m)) return false;
    const Menu* parent = parentOf(m);
    // The recursion ends here: having no parent is right for the root alone, and any other menu
    // without one counts as cut off.
    if (!parent) return &m == menus.rootMenu;
    return itemEnabled(*parent, parent->current) && currentItem(*parent).submenu == &m && chainUsable(*parent);
}

void makeCurrentEnabled(Menu& m) {
    if (m.itemCount == 0) return;
    if (m.current < 1 || m.current > m.itemCount) m.current = 1;
    for (int k = 0; k < m.itemCount; ++k) {
        // The search begins with the current item itself and wraps: with current 3 of 4 items it
        // tries 3, 4, 1, 2. If none is enabled, current stays as it is.
        const int index = (m.current - 1 + k) % m.itemCount + 1;
        if (itemEnabled(m, index)) {
            m.current = uint8_t(index);
            return;
        }
    }
}

void setCurrent(Menu& m, int index) {
    const int old = m.current;
    if (index == old) return;
    // current must change before the two items are drawn, because drawMenuItem picks the highlight
    // by comparing the index with it.
    m.current = uint8_t(index);
    drawMenuItem(m, old);
    drawMenuItem(m, index);
}

// The next enabled item in the direction, wrapping; the item itself when
// there is no other.
int neighbour(const Menu& m, int step) {
    int index = m.current;
    for (int k = 0; k < m.itemCount; ++k) {
        // Adding itemCount keeps the dividend from going negative: a step of -1 from item 1 of 5
        // gives (1 - 1 - 1 + 5) % 5 + 1 = 5. The last round comes back to the starting item.
        index = (index - 1 + step + m.itemCount) % m.itemCount + 1;
        if (itemEnabled(m, index)) return index;
    }
    return m.current;
}

uint8_t hotLetterOf(const MenuItem& item) {
    // hotIndex counts from 1, so 0 means the item has no hot letter, and the result 0 says the
    // same to the caller.
    if (item.hotIndex < 1 || item.hotIndex > item.text.size()) return 0;
    std::string letter(1, item.text[item.hotIndex - 1]);
    upcaseString(letter);
    return uint8_t(letter[0]);
}

// Opens the submenu of the current item (true), or reports that the item
// is a command.
bool openSubmenu(Menu& m) {
    MenuItem& item = currentItem(m);
    if (!item.submenu) return false;
    Menu& child = *item.submenu;
    // Still true, although nothing opens: with false the callers would return the submenu entry as
    // a chosen command.
    if (!anyEnabled(child)) return true;  // nothing there to choose
    m.childOpen = true;
    // The child starts with its own submenu closed, otherwise a flag left from an earlier visit
    // would make drawMenu open the next level as well.
    child.childOpen = false;
    menus.currentMenu = &child;
    makeCurrentEnabled(child);
    drawMenu(child);
    return true;
}

void moveBarHighlight(int step) {
    Menu& bar = *menus.rootMenu;
    // The pull-down can be on the screen while the bar has the focus, as after closeAllMenus and a
    // new runMenu. The focus therefore stays on the side where it was when the next pull-down
    // replaces the old one.
    const bool fromPullDown = menus.currentMenu != &bar;
    const int next = neighbour(bar, step);
    if (next == bar.current) return;
    const bool pullDownShown = bar.childOpen;
    // The old boxes go first, since the new bar item may have no submenu whose drawing would
    // remove them.
    if (pullDownShown) closeBoxesFrom(2);
    setCurrent(bar, next);
    Menu* sub = currentItem(bar).submenu;
    if (pullDownShown && sub && anyEnabled(*sub)) {
        sub->childOpen = false;
        makeCurrentEnabled(*sub);
        drawMenu(*sub);
        menus.currentMenu = fromPullDown ? sub : &bar;
    } else {
        bar.childOpen = false;
        menus.currentMenu = &bar;
    }
}

void goBack(Menu& m) {
    closeBoxesFrom(m.level);
    Menu* parent = parentOf(m);
    // The loop in runMenu relies on this fallback: a menu whose parent can't be found leads
    // straight to the root, so going back comes to an end.
    if (!parent) parent = menus.rootMenu;
    parent->childOpen = false;
    menus.currentMenu = parent;
}

void showItemHelp(const MenuItem& item) {
    if (item.command == Command::Submenu || item.command == Command::SubmenuWithoutText) {
        const std::string text = messageText(Msg::HelpInSubmenu) + "-" + messageText(Msg::EscToContinue);
        promptBox(text, HelpPromptRow, {KeyEsc}, BoxNormal);
    } else {
        showHelp(item.command);
        if (settings.showKeysInMenus) showCommandKeys(item.command);
    }
    hideCursor();
}

// Both texts are three characters long, so either value fills the same cells at the right end of
// an item.
std::string onOff(bool on) { return std::string(on ? " AN"_cp : "AUS"_cp); }

}  // namespace

bool itemEnabled(const Menu& menu, int index) {
    if (index < 1 || index > menu.itemCount) return false;
    // With a text open, every item in range is enabled. Without one, an item needs the WithoutText
    // flag or must be a submenu entry of the kind SubmenuWithoutText.
    if (textOpen()) return true;
    const Command command = menu.items[size_t(index - 1)].command;
    return command == Command::SubmenuWithoutText || commandHasFlag(command, WithoutText);
}

std::string itemValueText(const MenuItem& item) {
    if (item.kind == ItemKind::Plain) return {};
    const Window* w = windows.currentWindow;
    switch (item.command) {
    case Command::ZoomWindow: return onOff(windows.zoomed);
    case Command::ToggleReadTabsAsSpaces: return onOff(settings.readTabsAsSpaces);
    case Command::ToggleReadWordStar: return onOff(settings.readWordStarFormat);
    case Command::ToggleMenuKeyDisplay: return onOff(settings.showKeysInMenus);
    case Command::ToggleWriteSpacesAsTabs: return onOff(settings.writeSpacesAsTabs);
    case Command::ToggleZoomNewWindows: return onOff(settings.zoomNewWindows);
    case Command::ToggleSnowControl: return onOff(video.snowCheck);
    case Command::ToggleBlockCursor: return onOff(settings.blockCursor);
    case Command::Toggle43Lines: return onOff(settings.lines43);
    case Command::SetUndeleteLimit: return std::to_string(editState.undeleteLimit);
    case Command::SetTabWidth: return std::to_string(settings.tabWidth);
    case Command::SetDefaultExtension: return settings.defaultExtension;
    default: break;
    }
    // The values above come from global state and show without a window. Those below read the
    // current window, so this check must stay between the two switches.
    if (!w) return {};
    switch (item.command) {
    case Command::ToggleInsert: return onOff(w->insertMode);
    case Command::ToggleAutoIndent: return onOff(w->autoIndent);
    case Command::ToggleWordWrap: return onOff(w->wordWrap);
    case Command::ToggleTabLine: return onOff(w->showTabLine);
    case Command::ToggleJustify: return onOff(w->justify);
    case Command::TogglePageBreaks: return onOff(w->showPageBreaks);
    case Command::ToggleFontDisplay: return onOff(w->showFonts);
    case Command::ToggleFixedTabs: return onOff(w->fixedTabs);
    case Command::ToggleCompress: return onOff(w->compressSpaces);
    case Command::SetRightMargin: return std::to_string(w->rightMargin);
    case Command::SetLeftMargin: return std::to_string(w->permanentLeftMargin);
    case Command::SetTopBlankLines: return std::to_string(w->topBlankLines);
    case Command::SetBottomBlankLines: return std::to_string(w->bottomBlankLines);
    case Command::SetPageLength: return std::to_string(w->pageLength);
    default: return {};
    }
}

void drawMenuItem(const Menu& menu, int index) {
    if (index < 1 || index > menu.itemCount) return;
    const MenuItem& item = menu.items[size_t(index - 1)];
    const bool horizontal = styleOf(menu).horizontal;
    // position is an offset along the menu's direction: columns from left in the bar, rows from
    // top in a pull-down.
    const int row = horizontal ? menu.top : menu.top + item.position;
    const int column = horizontal ? menu.left + item.position : menu.left;
    const int length = horizontal ? int(item.text.size()) + 2 : menu.width;
    std::string field = padField(item.text, length);
    const std::string value = itemValueText(item);
    // The value overwrites the end of the field: with 20 cells, "AUS" takes offsets 17 to 19. A
    // value longer than the field is left out.
    if (!value.empty() && value.size() <= field.size()) field.replace(field.size() - value.size(), value.size(), value);

    const ColourTable& c = video.activeColours;
    if (index == menu.current) {
        fastWrite(field, row, column, c[ColourMenuChoice]);
        return;
    }
    fastWrite(field, row, column, c[ColourMenuText]);
    // Letter hotIndex of the text is marked in cell hotIndex + 1 of the field, so a field of 10
    // cells allows a hotIndex up to 9. Disabled items get no mark, which sets them apart from the
    // enabled ones.
    if (itemEnabled(menu, index) && item.hotIndex >= 1 && item.hotIndex + 1 <= length)
        changeAttribute(1, row, column + item.hotIndex, c[ColourMenuHilite]);
}

void drawMenu(Menu& menu) {
    MenuLevelStyle& style = styleOf(menu);
    if (!boxOnScreen(menu)) {
        // Another menu of this level may own the shared record. Its box has to be closed before
        // savedCells is overwritten, or the screen under it would be lost.
        closeBoxesFrom(menu.level);
        // The corners include the frame: left 10 and width 20 give columns 9 to 30, the 22 columns
        // that closeLevel puts back.
        style.savedCells = openBox(style.frame, menu.left - 1, menu.top - 1, menu.left + menu.width,
                                   menu.top + menu.height, BoxNormal);
        style.boxOwner = &menu;
    }
    // Bar items cover just their own text and two cells, so the gaps between them are blanked
    // here. In the other menus each item fills the whole width.
    if (style.horizontal) {
        const std::string blanks(menu.width, ' ');
        for (int r = 0; r < menu.height; ++r)
            fastWrite(blanks, menu.top + r, menu.left, video.activeColours[ColourMenuText]);
    }
    for (int i = 1; i <= menu.itemCount; ++i) drawMenuItem(menu, i);
    if (menu.childOpen) {
        Menu* child = menu.itemCount > 0 ? currentItem(menu).submenu : nullptr;
        // An open submenu is drawn along with its parent, so one call for the root rebuilds the
        // whole open path. A flag whose item has become disabled, for instance after the last text
        // was closed, is dropped.
        if (child && itemEnabled(menu, menu.current)) drawMenu(*child);
        else menu.childOpen = false;
    } else if (menu.level < MenuLevels) {
        closeBoxesFrom(menu.level + 1);
    }
}

void closeAllMenus() {
    closeBoxesFrom(1);
    // The childOpen flags and current items are kept. The next runMenu thus gives the focus to the
    // bar but shows the same pull-down again.
    menus.currentMenu = nullptr;
    editor.menuOpen = false;
    restoreIdleLine();
}

void redrawOpenMenus() {
    if (!editor.menuOpen || !menus.rootMenu) return;
    // The boxes were painted over: what lies under them now is the new
    // screen, so the old saved cells are dropped, not put back.
    for (MenuLevelStyle& s : menus.levels) {
        s.savedCells = SavedCells{};
        s.boxOwner = nullptr;
    }
    // With no owners left, each menu on the open path takes the opening branch of drawMenu, from
    // the bar down, and saves the new screen under it in the right order.
    drawMenu(*menus.rootMenu);
}

void showCommandKeys(Command command) {
    if (keyWaiting()) return;
    const std::string names = keySequenceDisplay(bindingOf(command, 0));
    // A command without a binding sets an empty line, so the keys of the previously highlighted
    // item don't remain.
    setMessageLine(names.empty() ? std::string() : " " + names);
}

void toggleMenuKeyDisplay() {
    settings.showKeysInMenus = !settings.showKeysInMenus;
    // Only switching off needs work here, since runMenu shows the keys before each key it reads.
    if (!settings.showKeysInMenus) {
        clearMessageLine();
        putMessageLine();
    }
}

namespace {

// The next key as the menu understands it: the cursor keys and F1 as their
// control codes, Esc after an abort; 0 for an extended key of no meaning.
uint8_t readMenuKey() {
    uint8_t key = readKey();
    if (editor.escPressed) return KeyEsc;  // an abort leaves the menu like Esc
    if (key != KeyExtended) return key;
    // The second byte has to be read even when it means nothing to the menu, or the next call
    // would take it for a key of its own.
    const uint8_t scan = readKey();
    if (editor.escPressed) return KeyEsc;
    switch (scan) {
    case ScanRight: return ChoiceRight;
    case ScanUp: return ChoiceUp;
    case ScanLeft: return ChoiceLeft;
    case ScanDown: return ChoiceDown;
    case ScanF1: return ChoiceHelp;
    default: return 0;
    }
}

// The enabled item of the menu whose hot letter the key is: highlighted,
// and opened when it has a submenu. True when it was a command: chosen
// holds it.
bool chooseByLetter(Menu& m, uint8_t key, Command& chosen) {
    std::string letter(1, char(key));
    upcaseString(letter);
    for (int i = 1; i <= m.itemCount; ++i) {
        // Both letters are compared in upper case. The first enabled item that matches wins, and
        // disabled ones are passed over.
        if (!itemEnabled(m, i) || hotLetterOf(m.items[size_t(i - 1)]) != uint8_t(letter[0])) continue;
        setCurrent(m, i);
        // False keeps the loop in runMenu going, now with the submenu as the current menu.
        if (openSubmenu(m)) return false;
        chosen = currentItem(m).command;
        return true;
    }
    return false;
}

// What one key does in the current menu; true when it ended the choice,
// with the command (NoChoice when the menu was left).
bool handleMenuKey(Menu& m, uint8_t key, Command& chosen) {
    const bool horizontal = styleOf(m).horizontal;
    switch (key) {
    case ChoiceHelp: showItemHelp(currentItem(m)); return false;
    case ChoiceUp:
        if (!horizontal) setCurrent(m, neighbour(m, -1));
        return false;
    case ChoiceDown:
        // The result is ignored on purpose: on a bar item that is a command, the Down key does
        // nothing, and Enter is needed to choose it.
        if (m.level == 1) openSubmenu(m);
        else if (!horizontal) setCurrent(m, neighbour(m, +1));
        return false;
    case ChoiceLeft:
    case ChoiceRight:
        // Left and Right act from the bar and its pull-downs; in a level 3 menu they are ignored.
        if (m.level <= 2) moveBarHighlight(key == ChoiceRight ? +1 : -1);
        return false;
    case KeyEnter:
        if (openSubmenu(m)) return false;
        chosen = currentItem(m).command;
        return true;
    case KeyEsc:
        if (m.level != 1) {
            goBack(m);
            return false;
        }
        chosen = Command::NoChoice;
        // Without a text the bar stays on the screen, and runMenu then reports that the menu must
        // open again.
        if (textOpen()) closeAllMenus();
        return true;
    default:
        // 0 is also what hotLetterOf returns for an item without a hot letter, so passing it on
        // would pick the first such item.
        if (key == 0) return false;  // an extended key without a meaning here
        return chooseByLetter(m, key, chosen);
    }
}

}  // namespace

Command runMenu(bool& commandDone) {
    Menu* root = menus.rootMenu;
    if (!root) {
        commandDone = true;
        return Command::NoChoice;
    }
    hideCursor();
    clearHint();

    if (!menus.currentMenu) menus.currentMenu = root;
    // Without a text the menus of disabled items cannot stay open.
    while (menus.currentMenu != root && !chainUsable(*menus.currentMenu)) goBack(*menus.currentMenu);
    // The current item may have been enabled when the menu was last used and be disabled now, so
    // the highlight is moved before anything is drawn.
    makeCurrentEnabled(*menus.currentMenu);
    drawMenu(*root);
    editor.menuOpen = true;

    Command command = Command::NoChoice;
    for (bool chosen = false; !chosen;) {
        // Fetched anew on each pass, because handling a key can move the focus to another menu.
        Menu& m = *menus.currentMenu;
        if (settings.showKeysInMenus) showCommandKeys(currentItem(m).command);
        chosen = handleMenuKey(m, readMenuKey(), command);
    }

    commandDone = !commandHasFlag(command, StaysInMenu);
    // Leaving without a choice counts as done only when there is a text to return to.
    if (command == Command::NoChoice && !textOpen()) commandDone = false;
    if (commandDone && !settings.blockCursor) placeCursor();
    return command;
}

}  // namespace meridox

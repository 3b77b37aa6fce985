// The menu records built from the menu table at start, the per-level
// styles with the screen saved under each open box, and the menu state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "command/commands.h"
#include "screen/prompts.h"

namespace meridox {

constexpr int MenuLevels = 3;

enum class ItemKind : uint8_t { Plain = 0, OnOff = 1, Number = 2, Text = 3 };

struct Menu;

struct MenuItem {
    Command command = Command::CharLeft;  // Submenu or SubmenuWithoutText: opens submenu
    uint8_t position = 0;                 // row offset, or column offset in the bar
    ItemKind kind = ItemKind::Plain;      // what the item shows at its right end
    uint8_t hotIndex = 1;                 // 1-based index of the hot letter in the text
    std::string_view text;                // points into the menu table
    Menu* submenu = nullptr;              // the menu the item opens; null for a command
};

struct Menu {
    uint8_t level = 0;                                 // 1 the bar, 2 a pull-down, 3 the pull-down of a pull-down item
    uint8_t left = 0, top = 0, width = 0, height = 0;  // the item area on the screen, inside the frame
    uint8_t itemCount = 0;                             // items in the table (items holds them)
    uint8_t current = 0;                               // 1-based; the attachment counter while building
    bool childOpen = false;                            // the current item's submenu is open (runMenu)
    std::vector<MenuItem> items;                       // in the table's order
};

struct MenuLevelStyle {
    bool horizontal = false;  // the items stand side by side (the bar)
    FrameChars frame{};       // the frame the boxes of this level are drawn with
    // The screen under the open box of this level and the menu whose box
    // it is (nullptr: no box of this level on the screen).
    SavedCells savedCells;
    const Menu* boxOwner = nullptr;  // the menu whose box it is; null: none
};

struct MenuState {
    std::array<MenuLevelStyle, MenuLevels> levels{};  // the three levels' styles and open boxes
    Menu* rootMenu = nullptr;                         // the bar; null until the menus are built
    Menu* currentMenu = nullptr;                      // nullptr while the menu is closed
    std::vector<std::unique_ptr<Menu>> ownedMenus;    // every menu built, owned here
    uint64_t chargedBytes = 0;                        // counted against the heap budget
};
extern MenuState menus;

// Frees the menu records and forgets every open box (the screen is not
// touched).
void resetMenus();

// Builds the menus from the program's table; on failure writes CR LF and
// the message to the console and returns false: the program must end with
// exit code 1.
bool buildMenus();
// Builds from any table (which must outlive the menus: the item texts
// point into it); 0 when built, otherwise the number of the message
// that stops the program (35, 106, 107 or 108), with nothing built.
int buildMenusFrom(std::span<const uint8_t> table);

}  // namespace meridox

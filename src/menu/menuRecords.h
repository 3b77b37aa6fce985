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
    uint8_t position = 0;   // row offset, or column offset in the bar
    ItemKind kind = ItemKind::Plain;
    uint8_t hotIndex = 1;   // 1-based index of the hot letter in the text
    std::string_view text;  // points into the menu table
    Menu* submenu = nullptr;
};

struct Menu {
    uint8_t level = 0;
    uint8_t left = 0, top = 0, width = 0, height = 0;
    uint8_t itemCount = 0;
    uint8_t current = 0;    // 1-based; the attachment counter while building
    bool childOpen = false;
    std::vector<MenuItem> items;
};

struct MenuLevelStyle {
    bool horizontal = false;
    FrameChars frame{};
    // The screen under the open box of this level and the menu whose box
    // it is (nullptr: no box of this level on the screen).
    SavedCells savedCells;
    const Menu* boxOwner = nullptr;
};

struct MenuState {
    std::array<MenuLevelStyle, MenuLevels> levels{};
    Menu* rootMenu = nullptr;
    Menu* currentMenu = nullptr;     // nullptr while the menu is closed
    std::vector<std::unique_ptr<Menu>> ownedMenus;
    uint64_t chargedBytes = 0;       // counted against the heap budget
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

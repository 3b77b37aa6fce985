// The pull-down menus: the bar with its pull-downs, the value each item
// shows, and the key display of the highlighted command.
#pragma once

#include <string>

#include "menu/menuRecords.h"

namespace meridox {

// Shows the menu bar and its pull-downs and returns the chosen command
// (NoChoice when left without a choice); commandDone becomes false when the
// menu must open again after the command.
Command runMenu(bool& commandDone);
// Puts back the screen under every open menu box; the menu is closed.
void closeAllMenus();

// The box of the menu (unless it is on the screen already) and its items,
// and the open submenu of its current item.
void drawMenu(Menu& menu);
// Item index is 1-based.
void drawMenuItem(const Menu& menu, int index);
bool itemEnabled(const Menu& menu, int index);
// The value an item shows at its right end ("AUS", " AN", a number, a
// text); empty for a plain item.
std::string itemValueText(const MenuItem& item);
// After something repainted the whole screen while the menu was open: the
// open boxes are drawn again over the new screen.
void redrawOpenMenus();

// The key names of the command's first binding on the message line, unless
// a key is waiting.
void showCommandKeys(Command command);
// Command::ToggleMenuKeyDisplay.
void toggleMenuKeyDisplay();

}  // namespace meridox

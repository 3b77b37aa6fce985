// The pull-down menus.
#pragma once

// Shows the menu bar and its pull-downs and returns the chosen command
// (193 when left without a choice); commandDone becomes false when the menu
// must open again after the command.
int runMenu(bool& commandDone);
void closeAllMenus();

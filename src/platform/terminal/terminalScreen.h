// Internal to the terminal backend: the screen output through ncursesw
// that the input side calls.
#pragma once

namespace meridox {

bool openScreen();   // false: no usable terminal description
void closeScreen();
void suspendScreen();  // before a program gets the terminal
void resumeScreen();   // after it
void rememberRawMode();  // the modes curses puts back after a program
void presentNow();
void refitScreen();    // after a size change

}  // namespace meridox

// Internal to the terminal backend: the screen output, composed by the
// terminal's description (terminfo), that the input side calls.
#pragma once

namespace meridox {

bool openScreen();  // false: no usable terminal description
void closeScreen();
void suspendScreen();  // before a program gets the terminal
void resumeScreen();   // after it
bool presentNow();     // true when something was sent
void refitScreen();    // after a size change

}  // namespace meridox

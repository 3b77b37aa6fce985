// Typing: characters (with word wrap at the right margin), the literal
// character, line breaks and joining lines.
#pragma once

#include <cstdint>

namespace meridox {

void typeCharacter(uint8_t ch, bool redraw);
void literalChar();
void newLine();
void insertLineBreak();
void marginReleaseToggle();
// The current line broken at the cursor, the rest indented as the window's
// modes ask; false (message shown, nothing changed) when it cannot be.
bool splitAtCursor();
// The next line appended to the current one at the cursor (never inside
// its text); false when there is none or the result would be too long.
bool joinAtCursor();

}  // namespace meridox

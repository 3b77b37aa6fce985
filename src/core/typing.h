// Typing: characters (with word wrap at the right margin), the literal
// character, line breaks and joining lines.
#pragma once

#include <cstdint>

namespace meridox {

struct Window;

void typeCharacter(uint8_t ch, bool redraw);
// Whether the window's code page 437 text can hold the control byte ch as
// the character code page 437 shows for it (typed as text: § for 15h), so
// that saved and read again it is that character once more.
bool textHoldsTypedControl(const Window* window, uint8_t ch);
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

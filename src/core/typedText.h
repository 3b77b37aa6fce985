// Characters typed as text, through the current text's table: a UTF-8
// text gives each its cell (a new one where needed), a code page 437 text
// takes the characters code page 437 has, and a UTF-8 text kept byte for
// byte stores them as UTF-8 bytes. What a text cannot hold is refused with
// a message, never stored as a wrong byte.
#pragma once

#include <cstdint>

namespace meridox {

// A printable key byte (from 20h on, but 7Fh): ASCII as it is, a code page
// 437 character through the table.
void typeKeyByte(uint8_t key, bool redraw);
// Any character typed as text (a character key, or a key byte's).
void typeTextCharacter(char32_t c, bool redraw);

}  // namespace meridox

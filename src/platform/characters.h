// What the editor knows of Unicode characters beyond code page 437: which
// of them a text cell may stand for, their case pairs and which are
// letters. Enough for the scripts of Europe (Latin, Greek, Cyrillic) and
// the punctuation, symbols and box drawing around them; no tables from the
// host, so every machine answers alike.
#pragma once

namespace meridox {

// A character one cell of the screen shows by itself: printable, one
// column wide in every terminal (no wide East Asian characters or emoji),
// not combining and not a format control.
bool isCellCharacter(char32_t c);

// The other case of a letter that has one in a single character; c itself
// otherwise (ß, ŉ and the like keep their form).
char32_t upperCaseOf(char32_t c);
char32_t lowerCaseOf(char32_t c);
inline bool isUpperCase(char32_t c) { return lowerCaseOf(c) != c; }
inline bool isLowerCase(char32_t c) { return upperCaseOf(c) != c; }

// Letters and digits of any of those scripts: what words are made of.
bool isLetterOrDigit(char32_t c);

}  // namespace meridox

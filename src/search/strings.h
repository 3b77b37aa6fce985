// Byte-buffer searches, ASCII case folding and the small string operations
// the whole program shares. Texts are code page 437 bytes.
//
// Buffers are indexed from 1 as the line cells and the transfer buffer are:
// cell i is buffer[i] and buffer[0] is unused, so a line is passed as
// std::span(line->text, capacity + 1) and the transfer buffer as it is.
// Indices beyond the span are never touched.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace meridox {

// Blank, TAB, CR, LF and the punctuation that may stand around a whole-word
// hit; everything else is part of a word.
inline constexpr std::string_view wordDelimiters = " \t\r\n',./?;:\"<>[]{}-=\\+|()*%@&^$#!~";
bool isWordDelimiter(uint8_t ch);

// First occurrence of pattern lying wholly inside buffer[from..to]: the
// index of its first byte, 0 when there is none or the pattern is empty.
// The range is clipped to the buffer.
int posForward(std::span<const uint8_t> buffer, int from, int to, std::string_view pattern);
// Last occurrence of pattern whose last byte lies at or before index n: the
// index of its first byte, 0 when there is none or the pattern is empty.
int posBackward(std::span<const uint8_t> buffer, int n, std::string_view pattern);

// a-z become A-Z in cells 1..n; umlauts and everything else stay.
void upcaseBuffer(std::span<uint8_t> buffer, int n);
void upcaseString(std::string& text);
void lowercaseString(std::string& text);
// Letters fold to their control codes (j, J and ^J all give 10); any other
// byte is returned as it is.
uint8_t controlCodeOf(uint8_t ch);

inline bool isEmptyString(std::string_view text) { return text.empty(); }
inline void clearString(std::string& text) { text.clear(); }
void trimLeadingBlanks(std::string& text);
void trimTrailingBlanks(std::string& text);
void cutAtFirstBlank(std::string& text);
// width blanks with text copied in from the second cell on, cut to fit.
std::string padField(std::string_view text, int width);
// The first byte that is not a blank, NUL when there is none.
char firstNonBlank(std::string_view text);

// The mark that stands where a text was shortened ("»").
inline constexpr char CutMark = char(0xAF);
// The text in at most room characters: one that is longer keeps its start
// and its end (an extension, say) around CutMark, so that nothing is cut
// without a sign.
std::string shortenWithMark(std::string_view text, int room);
// Compares as a DOS listing sorted its upper-case names: letters a-z as
// A-Z (so "Readme" and "README" are equal here); < 0, 0 or > 0.
int compareNamesFolded(std::string_view a, std::string_view b);

}  // namespace meridox

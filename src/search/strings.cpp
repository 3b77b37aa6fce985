/*
 * Does the byte-level work of searching, folding, trimming and shortening, with no state of its
 * own. The two searches clip their bounds to the span, let the C library jump to a candidate byte
 * and then compare the rest of the pattern there. They compare raw bytes, so a search that ignores
 * case needs text and pattern folded alike beforehand. Buffers count from 1, which leaves 0 free
 * to mean no hit.
 */
#include "search/strings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/keyCodes.h"

namespace meridox {

namespace {

// The highest cell index a buffer holds (its cell 0 is not a cell).
template <typename T>
int lastCell(std::span<T> buffer) {
    // An empty span gives 0 instead of wrapping size() - 1, and the cap keeps the cast to int in
    // range.
    return buffer.empty() ? 0 : int(std::min<size_t>(buffer.size() - 1, size_t(INT32_MAX)));
}

}  // namespace

bool isWordDelimiter(uint8_t ch) { return wordDelimiters.find(char(ch)) != std::string_view::npos; }

int posForward(std::span<const uint8_t> buffer, int from, int to, std::string_view pattern) {
    const auto m = ptrdiff_t(pattern.size());
    if (m == 0) return 0;
    if (from < 1) from = 1;
    if (to > lastCell(buffer)) to = lastCell(buffer);
    if (ptrdiff_t(to) - from + 1 < m) return 0;
    const uint8_t* base = buffer.data();
    const uint8_t* scan = base + from;
    // With from 1, to 5 and m 2 this is base + 5: the last start tried is cell 4, whose second
    // byte is cell 5.
    const uint8_t* const end = base + (to - m + 2);  // behind the last possible start
    const auto first = uint8_t(pattern[0]);
    while (scan < end) {
        const auto* hit = static_cast<const uint8_t*>(std::memchr(scan, first, size_t(end - scan)));
        if (hit == nullptr) return 0;
        if (std::memcmp(hit + 1, pattern.data() + 1, size_t(m - 1)) == 0) return int(hit - base);
        // Going on by one byte, not by m, keeps overlapping candidates: "aab" in "aaab" is found
        // at 2.
        scan = hit + 1;
    }
    return 0;
}

int posBackward(std::span<const uint8_t> buffer, int n, std::string_view pattern) {
    const auto m = ptrdiff_t(pattern.size());
    if (m == 0) return 0;
    if (n > lastCell(buffer)) n = lastCell(buffer);
    if (n < m) return 0;
    const uint8_t* base = buffer.data();
    // With m 3 a last byte in cell 3 means a start in cell 1, so a hit never reaches back into
    // cell 0.
    const uint8_t* const low = base + m;  // lowest place the last byte can be
    const uint8_t* top = base + n + 1;    // behind the highest place
    const auto last = uint8_t(pattern[size_t(m - 1)]);
    while (top > low) {
        const auto* hit = static_cast<const uint8_t*>(memrchr(low, last, size_t(top - low)));
        if (hit == nullptr) return 0;
        const uint8_t* start = hit - (m - 1);
        if (std::memcmp(start, pattern.data(), size_t(m - 1)) == 0) return int(start - base);
        top = hit;
    }
    return 0;
}

void upcaseBuffer(std::span<uint8_t> buffer, int n) {
    if (n > lastCell(buffer)) n = lastCell(buffer);
    for (int i = 1; i <= n; ++i)
        if (buffer[size_t(i)] >= 'a' && buffer[size_t(i)] <= 'z') buffer[size_t(i)] &= 0xDF;
}

void upcaseString(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c & 0xDF);
}

void lowercaseString(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c | 0x20);
}

uint8_t controlCodeOf(uint8_t ch) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return ctrlKey(char(ch));
    return ch;
}

// All blanks give npos, and erase(0, npos) empties the string.
void trimLeadingBlanks(std::string& text) { text.erase(0, text.find_first_not_of(' ')); }

void trimTrailingBlanks(std::string& text) {
    const size_t keep = text.find_last_not_of(' ');
    text.erase(keep == std::string::npos ? 0 : keep + 1);
}

void cutAtFirstBlank(std::string& text) {
    const size_t blank = text.find(' ');
    if (blank != std::string::npos) text.erase(blank);
}

std::string padField(std::string_view text, int width) {
    if (width <= 0) return {};
    std::string field(size_t(width), ' ');
    // As many cells are replaced as are copied, so the width stays: "abcdef" in width 5 gives "
    // abcd".
    field.replace(1, std::min(text.size(), size_t(width - 1)), text.substr(0, size_t(width - 1)));
    return field;
}

std::string shortenWithMark(std::string_view text, int room) {
    if (room <= 0) return {};
    if (int(text.size()) <= room) return std::string(text);
    // Room 20 gives tail 8 and head 11, with the mark 20 again; room 2 gives tail 0 and head 1.
    const int tail = std::min(8, (room - 1) / 2);
    const int head = room - 1 - tail;
    std::string shown(text.substr(0, size_t(head)));
    shown += CutMark;
    shown += text.substr(text.size() - size_t(tail));
    return shown;
}

int compareNamesFolded(std::string_view a, std::string_view b) {
    // Unsigned bytes sort characters from 0x80 up behind the ASCII letters, whether char is signed
    // or not.
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : uint8_t(c); };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

char firstNonBlank(std::string_view text) {
    const size_t at = text.find_first_not_of(' ');
    return at == std::string_view::npos ? '\0' : text[at];
}

}  // namespace meridox

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "search/strings.h"

using namespace meridox;

namespace {

// A 1-based buffer: cell 0 is not part of the text. It holds a letter the
// patterns use, so a search that strays into it shows.
std::vector<uint8_t> cells(std::string_view text) {
    std::vector<uint8_t> buffer(text.size() + 1, uint8_t('a'));
    std::copy(text.begin(), text.end(), buffer.begin() + 1);
    return buffer;
}

TEST(BufferSearch, Forward) {
    struct Case {
        std::string_view buffer;
        int from, to;
        std::string_view pattern;
        int expected;
    };
    const Case cases[] = {
        {"abcabc", 2, 6, "abc", 4},     {"abcabc", 2, 5, "abc", 0},  // the second hit runs past the range
        {"abcabc", 1, 6, "abc", 1},     {"abcabc", 1, 6, "", 0},
        {"abcabc", 1, 6, "abcabcx", 0},  // longer than the range
        {"abcabc", 1, 6, "c", 3},       {"abcabc", 4, 6, "c", 6},
        {"abcabc", 1, 6, "bca", 2},     {"abcabc", 5, 6, "abc", 0},
        {"aaab", 1, 4, "aab", 2},      // false starts before the hit
        {"abcabc", 1, 100, "abc", 1},  // a range beyond the buffer is clipped
        {"abcabc", 5, 100, "bc", 5},    {"abcabc", 0, 6, "ab", 1},
        {"abcabc", 6, 3, "c", 0},       {"ab\r\ncd", 1, 6, "\r\n", 3},
        {"bcx", 0, 3, "a", 0},  // cell 0 is no part of the buffer
    };
    for (const auto& c : cases) {
        const auto buffer = cells(c.buffer);
        EXPECT_EQ(posForward(buffer, c.from, c.to, c.pattern), c.expected)
            << c.buffer << " " << c.from << ".." << c.to << " " << c.pattern;
    }
}

TEST(BufferSearch, Backward) {
    struct Case {
        std::string_view buffer;
        int n;
        std::string_view pattern;
        int expected;
    };
    const Case cases[] = {
        {"abcabc", 6, "abc", 4}, {"abcabc", 5, "abc", 1},  {"abcabc", 2, "abc", 0},
        {"abcabc", 6, "", 0},    {"abcabc", 6, "a", 4},    {"abcabc", 6, "c", 6},
        {"abcabc", 3, "c", 3},   {"abcabc", 100, "bc", 5},  // n beyond the buffer is clipped
        {"aaab", 4, "aab", 2},   {"aaab", 3, "aab", 0},    {"abab", 4, "abab", 1},
        {"abab", 0, "a", 0},     {"bc", 2, "abc", 0},  // cell 0 is no part of the buffer
    };
    for (const auto& c : cases) {
        const auto buffer = cells(c.buffer);
        EXPECT_EQ(posBackward(buffer, c.n, c.pattern), c.expected) << c.buffer << " " << c.n << " " << c.pattern;
    }
}

// Both searches against a plain byte-by-byte search over many small
// buffers (cell 0 random too); each buffer is allocated to its exact size so
// that a read past either end shows under the address sanitizer.
TEST(BufferSearch, AgreesWithPlainSearch) {
    std::mt19937 random(437);
    for (int round = 0; round < 3000; ++round) {
        const int size = int(random() % 12);
        const int m = 1 + int(random() % 3);
        std::vector<uint8_t> buffer(size_t(size) + 1);
        for (auto& b : buffer) b = uint8_t('a' + random() % 2);
        std::string pattern;
        for (int i = 0; i < m; ++i) pattern.push_back(char('a' + random() % 2));
        const int from = 1 + int(random() % 12), to = int(random() % 13), n = int(random() % 13);

        int forward = 0;
        for (int s = from; forward == 0 && s + m - 1 <= std::min(to, size); ++s)
            if (std::equal(pattern.begin(), pattern.end(), buffer.begin() + s)) forward = s;
        int backward = 0;
        for (int s = std::min(n, size) - m + 1; backward == 0 && s >= 1; --s)
            if (std::equal(pattern.begin(), pattern.end(), buffer.begin() + s)) backward = s;

        ASSERT_EQ(posForward(buffer, from, to, pattern), forward) << round;
        ASSERT_EQ(posBackward(buffer, n, pattern), backward) << round;
    }
}

TEST(CaseFolding, OnlyAsciiLettersChange) {
    // '`' and '{' sit just outside a-z, '@' and '[' just outside A-Z; 84h is ä.
    auto buffer = cells("az`{\x84@[AZ");
    upcaseBuffer(buffer, int(buffer.size()) - 1);
    EXPECT_EQ(buffer, cells("AZ`{\x84@[AZ"));  // cell 0 stays 'a'

    auto partly = cells("abc");
    upcaseBuffer(partly, 2);
    EXPECT_EQ(partly, cells("ABc"));
    upcaseBuffer(partly, 0);
    EXPECT_EQ(partly, cells("ABc"));
    upcaseBuffer(partly, 99);  // clipped to the buffer
    EXPECT_EQ(partly, cells("ABC"));

    std::string text = "az`{\x84\x94@[AZ";
    upcaseString(text);
    EXPECT_EQ(text, "AZ`{\x84\x94@[AZ");
    lowercaseString(text);
    EXPECT_EQ(text, "az`{\x84\x94@[az");
    std::string umlauts = "\x8E\x99\x9A";  // Ä Ö Ü
    lowercaseString(umlauts);
    EXPECT_EQ(umlauts, "\x8E\x99\x9A");
}

TEST(CaseFolding, ControlCodes) {
    struct Case {
        uint8_t in, out;
    };
    const Case cases[] = {
        {'j', 10},  {'J', 10},  {10, 10},   {'a', 1},   {'A', 1},   {'z', 26},    {'Z', 26},
        {'1', '1'}, {'@', '@'}, {'[', '['}, {'`', '`'}, {'{', '{'}, {0x84, 0x84}, {0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(controlCodeOf(c.in), c.out) << int(c.in);
}

TEST(SmallStrings, BlanksAndFields) {
    struct Trim {
        std::string in, leading, trailing, cut;
    };
    const Trim trims[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"  a b  ", "a b  ", "  a b", ""},
        {"ab c", "ab c", "ab c", "ab"},
        {"abc", "abc", "abc", "abc"},
    };
    for (const auto& t : trims) {
        std::string s = t.in;
        trimLeadingBlanks(s);
        EXPECT_EQ(s, t.leading) << '"' << t.in << '"';
        s = t.in;
        trimTrailingBlanks(s);
        EXPECT_EQ(s, t.trailing) << '"' << t.in << '"';
        s = t.in;
        cutAtFirstBlank(s);
        EXPECT_EQ(s, t.cut) << '"' << t.in << '"';
    }

    EXPECT_EQ(padField("abc", 6), " abc  ");
    EXPECT_EQ(padField("abcdef", 4), " abc");
    EXPECT_EQ(padField("", 3), "   ");
    EXPECT_EQ(padField("abc", 1), " ");
    EXPECT_EQ(padField("abc", 0), "");

    EXPECT_EQ(firstNonBlank("  x y"), 'x');
    EXPECT_EQ(firstNonBlank("   "), '\0');
    EXPECT_EQ(firstNonBlank(""), '\0');

    std::string s = "text";
    EXPECT_FALSE(isEmptyString(s));
    clearString(s);
    EXPECT_TRUE(isEmptyString(s));
}

TEST(SmallStrings, WordDelimiters) {
    EXPECT_EQ(wordDelimiters.size(), 34u);
    EXPECT_EQ(wordDelimiters, std::string_view(" \t\r\n',./?;:\"<>[]{}-=\\+|()*%@&^$#!~"));
    for (char c : wordDelimiters) EXPECT_TRUE(isWordDelimiter(uint8_t(c))) << int(c);
    for (uint8_t c : {uint8_t('_'), uint8_t('a'), uint8_t('Z'), uint8_t('0'), uint8_t(0x84), uint8_t(0x01),
                      uint8_t('`'), uint8_t(0)})
        EXPECT_FALSE(isWordDelimiter(c)) << int(c);
}

}  // namespace

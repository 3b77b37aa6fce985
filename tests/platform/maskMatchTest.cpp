/*
 * Runs a table of mask and name pairs through dosMaskMatches and compares each answer with the
 * row's expected flag, covering dots, letter case, wildcards, empty strings and a code page 437
 * letter.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/dosFind.h"

using namespace meridox;

namespace {

struct MaskCase {
    // Views of string literals, which live as long as the program, so the table owns no text.
    std::string_view mask, name;
    bool matches;
};

TEST(DosMask, MatchesAsDosDid) {
    const MaskCase cases[] = {
        {"*.*", "readme", true},
        {"*.*", "notes.txt", true},
        {"*.*", ".profile", true},
        {"*.*", "a.b.c", true},
        {"*", "readme", true},
        {"*", "notes.txt", false},     // no dot in the mask: names without one
        {"*.txt", "NOTES.TXT", true},  // case does not count
        {"*.TXT", "notes.txt", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.bak", "notes.txt.bak", true},
        {"*.tar.gz", "src.tar.gz", true},
        {"n?tes.txt", "notes.txt", true},
        {"n?tes.txt", "ntes.txt", false},
        {"file?.txt", "file.txt", true},  // trailing ? may match nothing
        {"file?.txt", "file12.txt", false},
        {"*.", "readme", true},  // "*." lists names without an extension
        {"*.", "readme.", true},
        {"*.", "a.txt", false},
        {"a*z", "abcz", true},
        {"a*z", "abc", false},
        {"*a*", "banana", true},
        {"MERIDOX.KFG", "meridox.kfg", true},
        {"\x84*.txt",
         "\x8E"
         "rger.txt",
         true},  // ä matches Ä
        {"*.txt", "", false},
        {"", "", true},
    };
    // EXPECT_EQ does not stop the loop, so one run reports each failing row; the streamed mask and
    // name tell which.
    for (const auto& c : cases) EXPECT_EQ(dosMaskMatches(c.mask, c.name), c.matches) << c.mask << " vs " << c.name;
}

}  // namespace

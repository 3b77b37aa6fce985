// Decoding a buffer load of UTF-8 into cells and encoding cells back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/textEncoding.h"
#include "platform/cp437.h"

using namespace meridox;

namespace {

struct Decoded {
    std::string cells;
    int consumed;
    bool rejected;
    bool converted;
};

Decoded decode(std::string bytes) {
    std::vector<uint8_t> buffer(bytes.begin(), bytes.end());
    const Utf8Decoding d = decodeUtf8Cells(buffer.data(), int(buffer.size()));
    return {std::string(buffer.begin(), buffer.begin() + d.cells), d.consumed, d.rejected, d.converted};
}

std::string encode(const std::string& cells) {
    std::vector<uint8_t> out(cells.size() * MaxUtf8BytesPerCell + 1);
    const int n = encodeUtf8Cells(reinterpret_cast<const uint8_t*>(cells.data()), int(cells.size()), out.data());
    EXPECT_EQ(n, utf8LengthOfCells(reinterpret_cast<const uint8_t*>(cells.data()), int(cells.size())));
    return std::string(out.begin(), out.begin() + n);
}

}  // namespace

TEST(Utf8Encoding, DecodesCharactersWithACellAndStopsAtAnythingElse) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string cells;  // decoded before the stop
        int consumed;
        bool rejected;
    };
    const std::string longAscii(37, 'a');
    const std::vector<Case> cases = {
        {"Ascii", "plain text, 8 bytes and more", "plain text, 8 bytes and more", 28, false},
        {"Umlauts", "\xC3\xA4 \xC3\xB6 \xC3\xBC \xC3\x9F", "\x84 \x94 \x81 \xE1", 11, false},
        {"ThreeByteBoxCharacters", "\xE2\x94\x80\xE2\x95\x90|", "\xC4\xCD|", 7, false},
        {"AsciiRunsAroundCharacters", longAscii + "\xC3\xA4" + longAscii, longAscii + "\x84" + longAscii, 76, false},
        {"NoBreakSpace", "\xC2\xA0", "\xFF", 2, false},
        {"Euro", "ab\xE2\x82\xAC", "ab", 2, true},
        {"LWithStroke", "\xC5\x82", "", 0, true},
        {"SectionSign", "x\xC2\xA7", "x\x15", 3, false},
        {"ArrowsAndTheHouse", "\xE2\x86\x92\xE2\x86\x91\xE2\x8C\x82", "\x1A\x18\x7F", 9, false},
        {"KeptControlBytes", std::string("a\tb\r\n\f\x1B\0\0", 9), std::string("a\tb\r\n\f\x1B\0\0", 9), 9, false},
        {"ControlByteOfAGlyphCell", "abcdefgh\x15", "abcdefgh", 8, true},
        {"DeleteByte", "ab\x7F", "ab", 2, true},
        {"CircleIsTheTab", "\xE2\x97\x8B", "", 0, true},
        {"LoneContinuation", "\x84", "", 0, true},
        {"LeadWithoutContinuation", "\xC3(", "", 0, true},
        {"OverlongTwoBytes", "\xC0\x80", "", 0, true},
        {"OverlongThreeBytes", "\xE0\x83\xA4", "", 0, true},
        {"Surrogate", "\xED\xA0\x80", "", 0, true},
        {"FourBytes", "\xF0\x9F\x98\x80", "", 0, true},
        {"StopsAfterGoodCharacters", "\xC3\xA4\xFF", "\x84", 2, true},
        {"CutTwoByteSequence", "a\xC3", "a", 1, false},
        {"CutThreeByteSequence", "a\xE2\x94", "a", 1, false},
        {"CutButAlreadyBroken", "a\xE2" "A", "a", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.bytes);
        EXPECT_EQ(d.cells, c.cells);
        EXPECT_EQ(d.consumed, c.consumed);
        EXPECT_EQ(d.rejected, c.rejected);
    }
}

TEST(Utf8Encoding, ReportsWhetherAnythingWasConverted) {
    EXPECT_FALSE(decode("only ascii here").converted);
    EXPECT_FALSE(decode("\x84 raw").converted);
    EXPECT_TRUE(decode("\xC3\xA4").converted);
    EXPECT_TRUE(decode("\xC3\xA4\x84").converted);
}

TEST(Utf8Encoding, EveryCellGoesToUtf8AndBackUnchanged) {
    std::string cells;
    for (int c = 1; c < 256; ++c) cells.push_back(char(c));
    const std::string utf8 = encode(cells);
    // ASCII and the control bytes texts keep are their own bytes; the
    // other cells are their characters.
    std::string expected;
    for (int c = 1; c < 256; ++c) {
        const bool own = c >= 0x20 && c < 0x7F;
        const bool kept = c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == 0x1B;
        if (own || kept) expected.push_back(char(c));
        else appendUtf8(expected, cp437ToUnicode[size_t(c)]);
    }
    EXPECT_EQ(utf8, expected);
    const Decoded back = decode(utf8);
    EXPECT_FALSE(back.rejected);
    EXPECT_EQ(back.cells, cells);
}

TEST(Utf8Encoding, ACharacterHasACellAt80hOrAboveOrAGlyphCell) {
    EXPECT_EQ(utf8TextCellOf(U'ä'), 0x84);
    EXPECT_EQ(utf8TextCellOf(U'ß'), 0xE1);
    EXPECT_EQ(utf8TextCellOf(U'█'), 0xDB);
    EXPECT_EQ(utf8TextCellOf(U'§'), 0x15);
    EXPECT_EQ(utf8TextCellOf(U'☺'), 0x01);
    EXPECT_EQ(utf8TextCellOf(U'⌂'), 0x7F);
    EXPECT_EQ(utf8TextCellOf(U'○'), 0);   // 09h, the tab
    EXPECT_EQ(utf8TextCellOf(U'←'), 0);   // 1Bh, Esc
    EXPECT_EQ(utf8TextCellOf(U'€'), 0);
    EXPECT_EQ(utf8TextCellOf(U'A'), 0);
}

// The vector way and the byte-wise way decide alike, on texts made of
// pieces that each way must tell apart: ASCII, umlauts, other two- and
// three-byte characters, characters without a cell, broken sequences, all
// at every place of the 32-byte blocks.
TEST(Utf8Encoding, TheVectorWayDecodesAsTheByteWiseWay) {
    const std::vector<std::string> pieces = {
        // Characters with a cell ...
        "a", "Text ", std::string(31, 'x'), "\r\n", "\xC3\xA4", "\xC3\x9F", "\xC3\x9C", "\xC2\xA0", "\xC2\xBD",
        "\xCE\xB1", "\xE2\x94\x80", "\xC2\xA7", "\t\f\x1B",
        // ... and the bad ones: no cell (A grave, euro), control bytes of glyph
        // cells, broken.
        "\xC3\x80", "\xE2\x82\xAC", "\x15", "\x7F", "\xC3", "\x84", "\xC3(", "\xC0\x80", "\xFF"};
    uint32_t seed = 2026;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    struct Way {
        std::string cells;
        int consumed;
        bool rejected, converted;
        bool operator==(const Way&) const = default;
    };
    auto decodeWay = [](const std::string& bytes, bool simd) {
        utf8Simd = simd;
        std::vector<uint8_t> buffer(bytes.begin(), bytes.end());
        const Utf8Decoding d = decodeUtf8Cells(buffer.data(), int(buffer.size()));
        utf8Simd = true;
        return Way{std::string(buffer.begin(), buffer.begin() + d.cells), d.consumed, d.rejected, d.converted};
    };
    int decodedWhole = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string bytes;
        // Mostly good pieces, so that many texts get far; now and then a bad one.
        const bool clean = next() % 3 != 0;
        const int count = int(next() % 60);
        for (int i = 0; i < count; ++i) {
            const size_t pick = next() % (clean ? 13 : pieces.size());
            bytes += pieces[pick];
        }
        const Way simd = decodeWay(bytes, true);
        const Way bytewise = decodeWay(bytes, false);
        ASSERT_TRUE(simd == bytewise) << "round " << round << ": " << simd.consumed << " / " << bytewise.consumed;
        if (!simd.rejected && simd.consumed == int(bytes.size())) ++decodedWhole;
    }
    EXPECT_GT(decodedWhole, 1000);  // the vector blocks were really taken
}

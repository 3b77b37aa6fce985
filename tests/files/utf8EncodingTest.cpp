// Decoding a buffer load of UTF-8 into cells and encoding cells back.
#include <gtest/gtest.h>

#include <array>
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
    bool invalid;
    bool converted;
};

// Decodes with a fresh table, or the one given.
Decoded decode(std::string bytes, Utf8Decoder* given = nullptr) {
    Utf8Decoder fresh;
    Utf8Decoder& decoder = given ? *given : fresh;
    std::vector<uint8_t> buffer(bytes.begin(), bytes.end());
    const Utf8Decoding d = decodeUtf8Cells(decoder, buffer.data(), int(buffer.size()));
    return {std::string(buffer.begin(), buffer.begin() + d.cells), d.consumed, d.rejected, d.invalid, d.converted};
}

std::string encode(const std::string& cells, const CellTable& table) {
    const Utf8Forms forms = utf8FormsOf(table);
    std::vector<uint8_t> out(cells.size() * MaxUtf8BytesPerCell + 1);
    const auto* in = reinterpret_cast<const uint8_t*>(cells.data());
    const int n = encodeUtf8Cells(in, int(cells.size()), out.data(), forms);
    EXPECT_EQ(n, utf8LengthOfCells(in, int(cells.size()), forms));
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
        bool invalid;
    };
    const std::string longAscii(37, 'a');
    // A character code page 437 lacks takes the first cell given away: the
    // light shade's, B0h.
    const std::vector<Case> cases = {
        {"Ascii", "plain text, 8 bytes and more", "plain text, 8 bytes and more", 28, false, false},
        {"Umlauts", "\xC3\xA4 \xC3\xB6 \xC3\xBC \xC3\x9F", "\x84 \x94 \x81 \xE1", 11, false, false},
        {"ThreeByteBoxCharacters", "\xE2\x94\x80\xE2\x95\x90|", "\xC4\xCD|", 7, false, false},
        {"AsciiRunsAroundCharacters", longAscii + "\xC3\xA4" + longAscii, longAscii + "\x84" + longAscii, 76, false,
         false},
        {"NoBreakSpace", "\xC2\xA0", "\xFF", 2, false, false},
        {"EuroTakesACell", "ab\xE2\x82\xAC", "ab\xB0", 5, false, false},
        {"TwoNewOnesTwoCells", "\xC5\x82\xE2\x80\x9E\xC5\x82", "\xB0\xB1\xB0", 7, false, false},
        {"SectionSignTakesAHighCell", "x\xC2\xA7", "x\xB0", 3, false, false},
        {"ArrowsAndTheHouseTakeHighCells", "\xE2\x86\x92\xE2\x86\x91\xE2\x8C\x82", "\xB0\xB1\xB2", 9, false, false},
        {"KeptControlBytesAndFontCodes", std::string("a\tb\r\n\f\x1B\0\x02\x14\0", 11),
         std::string("a\tb\r\n\f\x1B\0\x02\x14\0", 11), 11, false, false},
        {"AnyOtherControlByteIsNoUtf8Text", "abcdefgh\x15", "abcdefgh", 8, true, true},
        {"DeleteByte", std::string(40, 'a') + "\x7F", std::string(40, 'a'), 40, true, true},
        {"ControlByteBehindACutSequence", "a\xC3\x1A", "a", 1, true, true},
        {"EmojiHasNoCell", "a\xF0\x9F\x98\x80", "a", 1, true, false},
        {"ControlCharacterHasNoCell", "\xC2\x85", "", 0, true, false},
        {"ZeroWidthSpaceHasNoCell", "\xE2\x80\x8B", "", 0, true, false},
        {"LoneContinuation", "\x84", "", 0, true, true},
        {"LeadWithoutContinuation", "\xC3(", "", 0, true, true},
        {"OverlongTwoBytes", "\xC0\x80", "", 0, true, true},
        {"OverlongThreeBytes", "\xE0\x83\xA4", "", 0, true, true},
        {"OverlongFourBytes", "\xF0\x8F\xBF\xBF", "", 0, true, true},
        {"Surrogate", "\xED\xA0\x80", "", 0, true, true},
        {"BeyondUnicode", "\xF4\x90\x80\x80", "", 0, true, true},
        {"StopsAfterGoodCharacters", "\xC3\xA4\xFF", "\x84", 2, true, true},
        {"CutTwoByteSequence", "a\xC3", "a", 1, false, false},
        {"CutThreeByteSequence", "a\xE2\x94", "a", 1, false, false},
        {"CutButAlreadyBroken",
         "a\xE2"
         "A",
         "a", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.bytes);
        EXPECT_EQ(d.cells, c.cells);
        EXPECT_EQ(d.consumed, c.consumed);
        EXPECT_EQ(d.rejected, c.rejected);
        EXPECT_EQ(d.invalid, c.invalid);
    }
}

TEST(Utf8Encoding, ReportsWhetherAnythingWasConverted) {
    EXPECT_FALSE(decode("only ascii here").converted);
    EXPECT_FALSE(decode("\x84 raw").converted);
    EXPECT_TRUE(decode("\xC3\xA4").converted);
    EXPECT_TRUE(decode("\xC3\xA4\x84").converted);
}

TEST(Utf8Encoding, EveryCellGoesToUtf8AndBackUnchanged) {
    // Every cell a UTF-8 text holds: the control bytes it keeps, ASCII and
    // the high cells.
    std::string cells;
    for (int c = 1; c < 256; ++c)
        if (utf8TextKeepsControl(uint8_t(c)) || c >= 0x80) cells.push_back(char(c));
    const size_t low = cells.find('\x80');
    // Code page 437 as it is, and a table that has given cells away.
    Utf8Decoder grown;
    ASSERT_EQ(decode("\xE2\x82\xAC\xC5\x93\xE2\x80\x9E", &grown).cells, "\xB0\xB1\xB2");
    for (const CellTable* table : {&cp437Table(), static_cast<const CellTable*>(&grown.table)}) {
        const std::string utf8 = encode(cells, *table);
        // Cells below 80h are their own bytes; the others are their characters.
        std::string expected(cells, 0, low);
        for (int c = 0x80; c < 256; ++c) appendUtf8(expected, table->characters[size_t(c - 0x80)]);
        EXPECT_EQ(utf8, expected);
        Utf8Decoder back;
        back.table = *table;
        back.table.settled.reset();
        const Decoded again = decode(utf8, &back);
        EXPECT_FALSE(again.rejected);
        EXPECT_EQ(again.cells, cells);
    }
}

TEST(Utf8Encoding, ATableHoldsAHundredAndTwentyEightCharactersBeyondAscii) {
    // Cyrillic letters and signs: 128 different ones fit, the next does not.
    std::string text;
    for (char32_t c = 0x0400; c < 0x0480; ++c) appendUtf8(text, c);
    const Decoded full = decode(text + text);
    EXPECT_FALSE(full.rejected);
    EXPECT_EQ(full.cells.size(), 256u);
    std::string more = text;
    appendUtf8(more, U'€');
    const Decoded over = decode(more + "x");
    EXPECT_TRUE(over.rejected);
    EXPECT_FALSE(over.invalid);
    EXPECT_EQ(over.consumed, int(text.size()));
}

// The vector ways and the byte-wise way decide alike, on texts made of
// pieces that each way must tell apart: ASCII, umlauts, other two- and
// three-byte characters, characters without a cell, broken sequences, all
// at every place of the 32- and 64-byte blocks.
TEST(Utf8Encoding, TheVectorWaysDecodeAsTheByteWiseWay) {
    const std::vector<std::string> pieces = {
        // Characters with a cell, some only once it is given ...
        "a", "Text ", std::string(31, 'x'), "\r\n", "\xC3\xA4", "\xC3\x9F", "\xC3\x9C", "\xC2\xA0", "\xC2\xBD",
        "\xCE\xB1", "\xE2\x94\x80", "\xC2\xA7", "\xC3\x80", "\xE2\x82\xAC", "\xC3\xB0",
        // ... three bytes: „ “ – … — ‘ † • ‰ ‹ ™ ﬁ ₩ ₹ ...
        "\xE2\x80\x9E", "\xE2\x80\x9C", "\xE2\x80\x93", "\xE2\x80\xA6", "\xE2\x80\x94", "\xE2\x80\x98", "\xE2\x80\xA0",
        "\xE2\x80\xA2", "\xE2\x80\xB0", "\xE2\x80\xB9", "\xE2\x84\xA2", "\xEF\xAC\x81", "\xE2\x82\xA9", "\xE2\x82\xB9",
        // ... beside those looked up in blocks: ⁰ ₀ ₿ ‿ ⃀ ...
        "\xE2\x81\xB0", "\xE2\x82\x80", "\xE2\x82\xBF", "\xE2\x80\xBF", "\xE2\x83\x80",
        // ... and the bad ones: no cell (an emoji, a control, a wide
        // letter, leads E0h and EDh just clear of overlong forms and
        // surrogates), broken, overlong, a surrogate.
        "\xF0\x9F\x98\x80", "\xC2\x85", "\xEF\xBC\xA1", "\xE0\xA4\x85", "\xED\x9F\xBF", "\xC3", "\x84", "\xC3(",
        "\xC0\x80", "\xFF", "\xE2\x82", "\xE2\x82(", "\xE2\x80\x80\x80", "\xE0\x80\x80", "\xED\xA0\x80",
        // (combining marks: U+20D0, U+0301; the zero width space)
        "\xE2\x83\x90", "\xCC\x81", "\xE2\x80\x8B",
        // (control bytes no UTF-8 text holds)
        "\x15", "\x7F", "\x1A"};
    const size_t good = 34;
    uint32_t seed = 2026;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    struct Way {
        std::string cells;
        int consumed;
        bool rejected, invalid, converted;
        std::array<char32_t, HighCells> table;
        bool operator==(const Way&) const = default;
    };
    auto decodeWay = [](const std::string& bytes, Utf8Way way) {
        const Utf8Way widest = utf8WidestWay;
        utf8WidestWay = way;
        Utf8Decoder decoder;
        std::vector<uint8_t> buffer(bytes.begin(), bytes.end());
        const Utf8Decoding d = decodeUtf8Cells(decoder, buffer.data(), int(buffer.size()));
        utf8WidestWay = widest;
        return Way{std::string(buffer.begin(), buffer.begin() + d.cells),
                   d.consumed,
                   d.rejected,
                   d.invalid,
                   d.converted,
                   decoder.table.characters};
    };
    int decodedWhole = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string bytes;
        // Mostly all good characters first, so that the blocks behind them
        // find cells for theirs (a block with a character met for the
        // first time is taken byte-wise) ...
        if (next() % 4 != 0)
            for (size_t k = 0; k < good; ++k) bytes += pieces[k];
        // ... then mostly good pieces, so that many texts get far; now and
        // then a bad one.
        const bool clean = next() % 3 != 0;
        const int count = int(next() % 80);
        for (int i = 0; i < count; ++i) {
            const size_t pick = next() % (clean ? good : pieces.size());
            bytes += pieces[pick];
        }
        const Way bytewise = decodeWay(bytes, Utf8Way::Bytewise);
        for (Utf8Way way : {Utf8Way::Vector32, Utf8Way::Vector64}) {
            if (!utf8WayAvailable(way)) continue;
            const Way vector = decodeWay(bytes, way);
            ASSERT_TRUE(vector == bytewise)
                << "round " << round << ", way " << int(way) << ": " << vector.consumed << " / " << bytewise.consumed;
        }
        if (!bytewise.rejected && bytewise.consumed == int(bytes.size())) ++decodedWhole;
    }
    EXPECT_GT(decodedWhole, 1000);  // the vector blocks were really taken
}

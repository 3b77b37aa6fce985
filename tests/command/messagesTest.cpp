/*
 * Checks the message catalogue from two sides: messageText, which turns a number into the text
 * shown, and messageTableBytes, the stored records behind it. The first tests fix sample texts and
 * the fallback for numbers without a text; the last one walks the records and compares them with
 * what the lookup returns. Stored texts lack the leading blank, which messageText puts in front.
 */
#include <gtest/gtest.h>

#include <string>

#include "command/messages.h"
#include "platform/cp437.h"

using namespace meridox;

namespace {

TEST(Messages, TextsCarryTheLeadingBlankAndTheirOwnBlanks) {
    struct Case {
        int number;
        std::string_view expected;
    };
    const Case cases[] = {
        {Msg::ToContinue, " zum Fortfahren "_cp},
        {Msg::FileNotFound, " Datei nicht gefunden"_cp},
        {Msg::ChooseFromMenuEscToStop, "  Aus Menü wählen, <Esc> um Prüfung abzubrechen"_cp},
        {Msg::EscToContinue, "  <Esc> zum Fortfahren "_cp},
        {Msg::NeedsFixedTabs, " Befehl macht nur Sinn mit: \"Feste Tabs AN\""_cp},
        {Msg::SettingsReadError, " Fehler beim Lesen von \"MERIDOX.KFG\" "_cp},
        {Msg::SettingsSaved, " Vorgaben gesichert in \"MERIDOX.KFG\" "_cp},
    };
    for (const auto& c : cases) EXPECT_EQ(messageText(c.number), c.expected) << c.number;
}

TEST(Messages, ArrowGlyphsAreTheirControlBytes) {
    EXPECT_EQ(messageText(Msg::ScrollArrows), std::string(" \x18\x19 bl\x84ttern "));
    const std::string colours = messageText(Msg::ColourChoiceHint);
    EXPECT_EQ(colours.substr(0, 5), std::string(" \x18\x19\x1D "));
    EXPECT_EQ(messageText(Msg::TabLineHint).substr(0, 3), std::string(" \x1D "));
}

TEST(Messages, MissingNumbersFallBack) {
    EXPECT_EQ(messageText(102), " Meldung 102");
    EXPECT_EQ(messageText(0), " Meldung 0");
    EXPECT_EQ(messageText(1), " Meldung 1");
    EXPECT_EQ(messageText(615), " Meldung 615");
    EXPECT_EQ(messageText(65536 + 2), " Meldung 65538");  // not a 16-bit alias of 2
    EXPECT_EQ(messageText(-2), " Meldung -2");
}

// Walks the stored table as an outside reader would.
TEST(Messages, StoredTableIsWellFormed) {
    const auto table = messageTableBytes();
    size_t at = 0, count = 0, longest = 0;
    unsigned previous = 0;
    for (;;) {
        ASSERT_LE(at + 2, table.size());
        // A record is a two-byte number, low byte first, a length byte and the text. Number 0 ends
        // the table and has no length byte, so two readable bytes are enough up to here.
        const unsigned number = table[at] | (unsigned(table[at + 1]) << 8);
        if (number == 0) break;
        ASSERT_LT(at + 3, table.size());
        const size_t length = table[at + 2];
        ASSERT_LE(at + 3 + length, table.size());
        // Strictly ascending, so a number stored twice fails here as well.
        EXPECT_GT(number, previous);
        previous = number;
        const std::string text(reinterpret_cast<const char*>(&table[at + 3]), length);
        EXPECT_EQ(messageText(int(number)), " " + text);
        // Every byte shows as a glyph of its own and comes back unchanged.
        for (char ch : text) {
            const auto b = uint8_t(ch);
            EXPECT_NE(b, 0) << number;
            EXPECT_EQ(unicodeToCp437(cp437ToUnicode[b]), int(b)) << number;
        }
        if (length > longest) longest = length;
        ++count;
        at += 3 + length;
    }
    // The walk stopped on the end mark, and its two bytes must be the last of the table.
    EXPECT_EQ(at + 2, table.size());
    EXPECT_EQ(count, 234u);
    EXPECT_EQ(longest, 65u);
}

}  // namespace

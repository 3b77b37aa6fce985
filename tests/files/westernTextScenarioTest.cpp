// Texts as Linux writes them, as a user meets them: new texts in UTF-8,
// every character of a Western European letter typed, shown, found, copied
// and saved, and nothing ever written in a mix of encodings.
#include <gtest/gtest.h>

#include <string>

#include "command/messages.h"
#include "core/window.h"
#include "macro/macroSlots.h"
#include "platform/cp437.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

bool shows(const Harness& h, std::string_view utf8) { return h.screenDump().find(utf8) != std::string::npos; }

bool showsMessage(const Harness& h, int message) { return shows(h, cp437ToUtf8(messageText(message))); }

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[uint8_t(c) >> 4];
        out += digits[uint8_t(c) & 15];
    }
    return out;
}

// F6 until the current window is on the file.
void focus(Harness& h, std::string_view name) {
    for (int i = 0; i < 6 && !h.window()->fileName.ends_with(name); ++i) h.keys("<F6>");
    ASSERT_TRUE(h.window()->fileName.ends_with(name)) << h.screenDump();
}

const std::string Letter =
    "\xE2\x80\x9EGr\xC3\xBC\xC3\x9F"
    "e\xE2\x80\x9C \xE2\x80\x93 5 \xE2\x82\xAC\xE2\x80\xA6\n";  // „Grüße“ – 5 €…

}  // namespace

TEST(WesternTextScenario, ANewTextIsAUnixTextInUtf8) {
    Harness h({"neu.txt"});
    h.keys(
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC<F2>");
    EXPECT_EQ(h.readFile("neu.txt"),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC\n");
    EXPECT_TRUE(
        h.rowUtf8(3).starts_with("Gr\xC3\xBC\xC3\x9F"
                                 "e \xE2\x82\xAC "))
        << h.screenDump();
    EXPECT_EQ(h.window()->encoding, TextEncoding::Utf8);
    EXPECT_EQ(h.window()->lineEnds, LineEnds::Unix);
}

TEST(WesternTextScenario, WithDosNewTextsANewTextIsADosTextInCodePage437) {
    HarnessOptions dos;
    dos.dosNewTexts = true;
    Harness h({"neu.txt"}, {}, dos);
    h.keys(
        "Gr\xC3\xBC\xC3\x9F"
        "e<F2>");
    EXPECT_EQ(hex(h.readFile("neu.txt")), "47 72 81 e1 65 0d 0a 1a");
    // What code page 437 lacks is refused, and the text stays as it was.
    h.keys("\xE2\x82\xAC");
    EXPECT_TRUE(showsMessage(h, Msg::CharacterNotStorable)) << h.screenDump();
    h.keys("<Esc>");
    EXPECT_FALSE(h.window()->modified);
}

TEST(WesternTextScenario, AnAsciiFileTakesAnUmlautInUtf8AndKeepsItsLineEnds) {
    struct Case {
        const char* file;
        const char* saved;
    };
    for (const Case& c :
         {Case{"Liebe Anna,\nbis bald\n", "Liebe Anna,\nbis bald\xC3\xBC\n"}, Case{"ohne Ende", "ohne Ende\xC3\xBC"}}) {
        SCOPED_TRACE(c.file);
        Harness h({"a.txt"}, {{"a.txt", c.file}});
        h.keys("^Q^C\xC3\xBC<F2>");
        EXPECT_EQ(h.readFile("a.txt"), c.saved);
    }
    // "Hallo\n" is the one line "Hallo", with no empty line behind it.
    Harness h({"h.txt"}, {{"h.txt", "Hallo\n"}});
    h.keys("^Q^C");
    EXPECT_EQ(h.window()->cursorColumn, 6);
    EXPECT_EQ(h.window()->lineNumber, 1);
}

TEST(WesternTextScenario, AUtf8LetterShowsFindsCopiesAndSavesItsCharacters) {
    Harness h({"brief.txt", "alt.txt"}, {{"brief.txt", Letter + "zweite Zeile\n"},
                                         {"alt.txt",
                                          "Gr\x81\xE1"
                                          "e\r\n"}});
    ASSERT_EQ(h.windowCount(), 2) << h.screenDump();
    focus(h, "brief.txt");
    EXPECT_TRUE(shows(h,
                      "\xE2\x80\x9EGr\xC3\xBC\xC3\x9F"
                      "e\xE2\x80\x9C \xE2\x80\x93 5 \xE2\x82\xAC\xE2\x80\xA6 "))
        << h.screenDump();
    // ^Q^F with the euro sign typed into the prompt.
    h.keys("^Q^F\xE2\x82\xAC<Enter><Enter>");
    EXPECT_EQ(h.window()->cursorColumn, 14) << h.screenDump();
    // The block "5 €" into the code page 437 text: refused, nothing changed.
    h.keys("<Lft><Lft><Lft>^K^B<Rgt><Rgt><Rgt>^K^K");
    focus(h, "alt.txt");
    h.keys("^K^C");
    EXPECT_TRUE(showsMessage(h, Msg::CharacterNotStorable)) << h.screenDump();
    h.keys("<Esc>");
    EXPECT_FALSE(h.window()->modified);
    EXPECT_EQ(h.row(h.window()->firstTextRow).substr(0, 6),
              "Gr\x81\xE1"
              "e ")
        << h.screenDump();
    // Into a new text it goes, and the letter is saved as it came.
    h.keys("<ShiftF3>neu.txt<Enter>^K^C<F2>");
    EXPECT_EQ(h.readFile("neu.txt"), "5 \xE2\x82\xAC\n");
    focus(h, "brief.txt");
    h.window()->modified = true;
    h.keys("<F2>");
    EXPECT_EQ(h.readFile("brief.txt"), Letter + "zweite Zeile\n");
}

TEST(WesternTextScenario, RepeatingASearchInAnotherTextFindsTheSameCharacters) {
    // The dash takes another cell in each text: the other one met "€" first.
    Harness h({"a.txt", "b.txt"},
              {{"a.txt", "eins \xE2\x80\x93 zwei\n"}, {"b.txt", "\xE2\x82\xAC 3 \xE2\x80\x93 drei\n"}});
    ASSERT_EQ(h.windowCount(), 2) << h.screenDump();
    focus(h, "a.txt");
    h.keys("^Q^F\xE2\x80\x93<Enter><Enter>");
    EXPECT_EQ(h.window()->cursorColumn, 7) << h.screenDump();
    focus(h, "b.txt");
    h.keys("^L");
    EXPECT_EQ(h.window()->cursorColumn, 6) << h.screenDump();
    // Replacing puts the characters of the replacement into the text.
    h.keys("^Q^A\xE2\x80\x93<Enter>\xE2\x80\x94<Enter>gn<Enter><F2>");
    EXPECT_EQ(h.readFile("b.txt"), "\xE2\x82\xAC 3 \xE2\x80\x94 drei\n");
}

TEST(WesternTextScenario, AUtf8FileWithTooManyCharactersStaysByteForByte) {
    std::string letters;
    for (char32_t c = 0x0100; c < 0x0181; ++c) appendUtf8(letters, c);
    Harness h({"viele.txt"}, {{"viele.txt", letters + "\n"}});
    EXPECT_EQ(h.window()->encoding, TextEncoding::Utf8Bytes);
    // What is typed goes in as UTF-8 bytes.
    h.keys("\xE2\x82\xAC\xC3\xA4<F2>");
    EXPECT_EQ(h.readFile("viele.txt"), "\xE2\x82\xAC\xC3\xA4" + letters + "\n");
}

TEST(WesternTextScenario, DeletedLinesComeBackInTheCellsOfTheirNewText) {
    Harness h({"a.txt", "b.txt"}, {{"a.txt",
                                    "\xE2\x80\x9E"
                                    "Zitat\xE2\x80\x9C\n"},
                                   {"b.txt", "\xE2\x82\xAC\n"}});
    focus(h, "a.txt");
    h.keys("^Y");
    focus(h, "b.txt");
    h.keys("^Q^U<F2>");
    EXPECT_EQ(h.readFile("b.txt"),
              "\xE2\x80\x9E"
              "Zitat\xE2\x80\x9C\n\xE2\x82\xAC\n");
}

TEST(WesternTextScenario, AMacroRecordsAndPlaysACharacterCodePage437Lacks) {
    Harness h({"t.txt"}, {{"t.txt", "x\n"}});
    h.keys("^J^T");
    h.keys("\xE2\x82\xAC");
    h.keys("^J^T");
    h.keys("3Euro<Enter>");
    EXPECT_EQ(hex(macros.macroText[3]), "00 df 80 c1 ac");
    h.keys("<Alt3><F2>");
    EXPECT_EQ(h.readFile("t.txt"), "\xE2\x82\xAC\xE2\x82\xACx\n");
}

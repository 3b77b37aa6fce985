// Characters typed in a UTF-8 terminal whose code page 437 bytes are
// control bytes (§ is 15h, the byte of Ctrl-U): they arrive as text, are
// typed, and saved as those characters in every kind of text.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/window.h"
#include "macro/macroSlots.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "screen/video.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// Bytes as the terminal sends them, through the real key decoder.
void typeInTerminal(Harness& h, std::string_view utf8) {
    headlessTypeTerminalBytes(utf8);
    h.keyBytesRaw("");
}

bool screenShows(const Harness& h, std::string_view text) { return h.screenDump().find(text) != std::string::npos; }

TEST(TypedGlyphScenario, AGlyphOnAControlByteIsTypedAndSavedAsItself) {
    struct Case {
        const char* name;
        std::string file;   // the text's bytes on disk
        const char* typed;  // UTF-8, at the start of the text
        std::string saved;
    };
    const Case cases[] = {
        {"code page 437 DOS text",
         "\x84"
         "b\r\n",
         "§ 3",
         "\x15 3\x84"
         "b\r\n\x1A"},
        {"code page 437 Unix text",
         "\x84"
         "b\n",
         "§",
         "\x15\x84"
         "b\n"},
        {"ASCII text, a UTF-8 text", "ab\r\n", "§ 3", "§ 3ab\r\n\x1A"},
        {"UTF-8 text", "Grüße\r\n", "§ 3 ", "§ 3 Grüße\r\n\x1A"},
        {"UTF-8 text, pilcrow and arrows", "Grüße\n", "¶→↑", "¶→↑Grüße\n"},
        {"UTF-8 text, the house", "Grüße\n", "⌂♥", "⌂♥Grüße\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h({"t.txt"}, {{"t.txt", c.file}});
        typeInTerminal(h, c.typed);
        EXPECT_TRUE(h.window()->modified) << h.screenDump();
        h.keys("<F2>");
        EXPECT_EQ(h.readFile("t.txt"), c.saved) << h.screenDump();
    }
}

// "§" and "¶" are ordinary characters of a UTF-8 text: shown as themselves
// in the text's colour and held in high cells, so neither is a control
// letter on the screen nor a font code for pagination and printing. A code
// page 437 text keeps them on their control bytes, shown as control letters.
TEST(TypedGlyphScenario, SectionAndPilcrowAreOrdinaryCharactersOfAUtf8Text) {
    struct Case {
        const char* name;
        std::string file;   // none: a new text
        const char* shown;  // UTF-8, the row's start
        bool controlCells;
        std::string saved;
    };
    const Case cases[] = {
        {"new text", "", "§¶ ", false, "§¶\n"},
        {"UTF-8 text", "Grüße\n", "§¶Grüße", false, "§¶Grüße\n"},
        {"code page 437 text", "\x84\r\n", "UTä", true, "\x15\x14\x84\r\n\x1A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> files;
        if (!c.file.empty()) files["t.txt"] = c.file;
        Harness h({"t.txt"}, files);
        typeInTerminal(h, "§¶");
        h.keys("<Home>");
        const int row = h.window()->firstTextRow;
        EXPECT_TRUE(h.rowUtf8(row).starts_with(c.shown)) << h.screenDump();
        const uint8_t textColour = video.activeColours[ColourText];
        EXPECT_EQ(h.attribute(row, 1) != textColour, c.controlCells);
        EXPECT_EQ(h.attribute(row, 2) != textColour, c.controlCells);
        const uint8_t* cells = h.window()->currentLine->text;
        EXPECT_EQ(cells[1] < 0x20 && cells[2] < 0x20, c.controlCells);
        h.keys("<F2>");
        EXPECT_EQ(h.readFile("t.txt"), c.saved) << h.screenDump();
    }
}

TEST(TypedGlyphScenario, AGlyphTheFileWouldGiveBackAsSomethingElseIsRefused) {
    struct Case {
        const char* name;
        std::string file;
        const char* typed;
        bool refused;
    };
    const Case cases[] = {
        {"the arrow of Ctrl-Z in a DOS text", "\x84\r\n", "→", true},
        {"the arrow of Ctrl-Z in a Unix text", "\x84\n", "→", false},
        {"the circle of the tab", "\x84\r\n", "○", true},
        {"the note of the carriage return", "\x84\n", "♪", true},
        {"the arrow of Esc in a code page 437 text", "\x84\n", "←", false},
        // A UTF-8 text gives each its own cell.
        {"the circle in a UTF-8 text", "Grüße\n", "○", false},
        {"the arrow of Ctrl-Z in a UTF-8 DOS text", "Grüße\r\n", "→", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h({"t.txt"}, {{"t.txt", c.file}});
        typeInTerminal(h, c.typed);
        EXPECT_EQ(screenShows(h, cp437ToUtf8(messageText(Msg::CharacterNotStorable))), c.refused) << h.screenDump();
        EXPECT_EQ(h.window()->modified, !c.refused);
        h.keys("<Esc>");
        h.keys("x");
        EXPECT_FALSE(screenShows(h, cp437ToUtf8(messageText(Msg::CharacterNotStorable))));
        EXPECT_EQ(h.row(3)[c.refused ? 0 : 1], 'x') << h.screenDump();
    }
}

TEST(TypedGlyphScenario, AGlyphIsTextInPromptsAndAfterTheLiteralKey) {
    Harness h({"t.txt"}, {{"t.txt", "Artikel \x15 3\r\n"}});
    h.keys("^Q^F");
    typeInTerminal(h, "§");
    h.keys("<Enter><Enter>");
    EXPECT_EQ(h.window()->cursorColumn, 10) << h.screenDump();
    h.keys("^P");
    typeInTerminal(h, "¶");
    h.keys("<F2>");
    EXPECT_EQ(h.readFile("t.txt"), "Artikel \x15\x14 3\r\n\x1A");
}

TEST(TypedGlyphScenario, AMacroRecordsAndPlaysAGlyph) {
    Harness h({"t.txt"}, {{"t.txt", "\x84\r\n"}});
    h.keys("^J^T");
    typeInTerminal(h, "§");
    h.keys("^J^T");
    h.keys("3Paragraf<Enter>");
    EXPECT_EQ(macros.macroText[3], std::string("\0\xF5", 2));
    h.keys("<Alt3><F2>");
    EXPECT_EQ(h.readFile("t.txt"), "\x15\x15\x84\r\n\x1A");
}

}  // namespace

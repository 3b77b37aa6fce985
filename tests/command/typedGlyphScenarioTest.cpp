// Characters typed in a UTF-8 terminal whose code page 437 bytes are
// control bytes (§ is 15h, the byte of Ctrl-U): they arrive as text, are
// typed, and saved as those characters in every kind of text.
#include <gtest/gtest.h>

#include <string>

#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/window.h"
#include "macro/macroSlots.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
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
        std::string file;    // the text's bytes on disk
        const char* typed;   // UTF-8, at the start of the text
        std::string saved;
    };
    const Case cases[] = {
        {"DOS text", "ab\r\n", "§ 3", "\x15 3ab\r\n\x1A"},
        {"code page 437 Unix text", "ab\n", "§", "\x15" "ab\n"},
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

TEST(TypedGlyphScenario, AGlyphTheFileWouldGiveBackAsSomethingElseIsRefused) {
    struct Case {
        const char* name;
        std::string file;
        const char* typed;
        bool refused;
    };
    const Case cases[] = {
        {"the arrow of Ctrl-Z in a DOS text", "ab\r\n", "→", true},
        {"the arrow of Ctrl-Z in a Unix text", "ab\n", "→", false},
        {"the circle of the tab", "ab\r\n", "○", true},
        {"the note of the carriage return", "ab\n", "♪", true},
        {"the arrow of Esc in a UTF-8 text", "Grüße\n", "←", true},
        {"the arrow of Esc in a code page 437 text", "ab\n", "←", false},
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
    Harness h({"t.txt"}, {{"t.txt", "\r\n"}});
    h.keys("^J^T");
    typeInTerminal(h, "§");
    h.keys("^J^T");
    h.keys("3Paragraf<Enter>");
    EXPECT_EQ(macros.macroText[3], std::string("\0\xF5", 2));
    h.keys("<Alt3><F2>");
    EXPECT_EQ(h.readFile("t.txt"), "\x15\x15\r\n\x1A");
}

}  // namespace

// Bracketed paste: the text arrives as it was copied, whatever auto-indent,
// word wrap and the key bindings would make of the same keys typed.
#include <gtest/gtest.h>

#include <string>

#include "core/window.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

std::string pasted(std::string_view text) { return "\x1b[200~" + std::string(text) + "\x1b[201~"; }

TEST(Paste, AnIndentedParagraphArrivesByteForByte) {
    // A UTF-8 text (it has an umlaut), auto-indent on, word wrap switched on.
    Harness h({"a.txt"}, {{"a.txt", "Ende ä\n"}});
    h.keys("^O^W");
    ASSERT_TRUE(h.window()->wordWrap && h.window()->autoIndent);
    const std::string paragraph =
        "    Ein eingerückter Absatz, dessen erste Zeile weit über den rechten Rand hinausreicht, "
        "damit ein Zeilenumbruch greifen könnte.\n"
        "    Zweite Zeile, ebenso eingerückt.\n"
        "\tMit Tabulator.\n"
        "\n"
        "Dritte Zeile ohne Einzug.\n";
    h.terminalInput(pasted(paragraph));
    h.keys("<F2>");
    EXPECT_EQ(h.readFile("a.txt"), paragraph + "Ende ä\n");
    // The window's settings are as they were, and typing wraps again.
    EXPECT_TRUE(h.window()->wordWrap && h.window()->autoIndent);
    EXPECT_EQ(h.window()->cursorColumn, 1);
}

TEST(Paste, NothingInsideActsAsAKeyAndLineEndsOfEveryKindAreNewLines) {
    struct Case {
        const char* name;
        std::string file;      // a DOS text, in code page 437 with MERIDOX_NEWTEXT=dos
        std::string terminal;  // bytes from the terminal
        std::string saved;
        int beeps;
        bool utf8 = false;  // as a UTF-8 text
    };
    const Case cases[] = {
        {"control keys and sequences are no commands", "\r\n", pasted("a\x0b\x11\x1b[A\x1bxb\x19"), "a[Axb\r\n\x1a", 1},
        {"CR, LF and CR LF", "\r\n", pasted("1\r2\n3\r\n4"), "1\r\n2\r\n3\r\n4\r\n\x1a", 0},
        {"keys before and after stay in order", "\r\n", "x" + pasted("-") + "y", "x-y\r\n\x1a", 0},
        {"umlauts in code page 437, no euro", "\r\n", pasted("Grüße €5"),
         "Gr\x81\xE1"
         "e 5\r\n\x1a",
         1},
        {"umlauts in a UTF-8 text", "ä\n", pasted("Grüße "), "Grüße ä\n", 0, true},
        {"what code page 437 lacks in a UTF-8 text", "\r\n", pasted("„5 €“ – "), "„5 €“ –\r\n\x1a", 0, true},
        // → is Ctrl-Z, which ends a DOS text, and ○ a tab: both left out.
        {"characters on control bytes", "\r\n", pasted("§ ¶ → ○ x"), "\x15 \x14   x\r\n\x1a", 1},
        {"characters on control bytes in UTF-8", "ä\n", pasted("§ ¶ → ○"), "§ ¶ → ○ä\n", 0, true},
        {"a line longer than a line can be", "\r\n", pasted(std::string(1000, 'x')),
         std::string(998, 'x') + "\r\n" + "xx\r\n\x1a", 0},
    };
    for (const Case& c : cases) {
        HarnessOptions options;
        options.dosNewTexts = !c.utf8;
        Harness h({"a.txt"}, {{"a.txt", c.file}}, options);
        const int beeps = headlessBeeps();
        h.terminalInput(c.terminal);
        ASSERT_FALSE(h.finished()) << c.name;
        h.keys("<F2>");
        EXPECT_EQ(h.readFile("a.txt"), c.saved) << c.name;
        EXPECT_EQ(headlessBeeps() - beeps, c.beeps) << c.name;
    }
}

TEST(Paste, APromptTakesTheFirstLineUpToItsEnd) {
    Harness h({"a.txt"}, {{"a.txt", "Hallo Welt\r\n"}});
    h.keys("^Q^F");
    h.terminalInput(pasted("Welt\nnoch mehr"));
    const std::string prompt = h.screenDump();
    EXPECT_NE(prompt.find("Welt"), std::string::npos) << prompt;
    EXPECT_EQ(prompt.find("noch"), std::string::npos) << prompt;
    h.keys("<Enter><Enter>");
    EXPECT_EQ(h.window()->cursorColumn, 11) << h.screenDump();

    // The name prompt holds 255 characters: a longer paste fills it.
    h.keys("^K^N");
    h.terminalInput(pasted(std::string(300, 'n')));
    h.keys("<Enter>");
    EXPECT_NE(h.window()->fileName.find(std::string(255, 'n')), std::string::npos) << h.window()->fileName;
    EXPECT_EQ(h.window()->fileName.find(std::string(256, 'n')), std::string::npos) << h.window()->fileName;
}

TEST(Paste, ABoxThatWaitsForAKeyDropsAPaste) {
    Harness h({"a.txt"}, {{"a.txt", "x\r\n"}});
    h.keys("^J^R");
    const int beeps = headlessBeeps();
    h.terminalInput(pasted("abc") + "\x1b");
    h.keys("<F2>");
    EXPECT_EQ(headlessBeeps() - beeps, 1);
    EXPECT_EQ(h.readFile("a.txt"), "x\r\n\x1a");
}

}  // namespace

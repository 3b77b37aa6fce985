// Start-up: the command-line names turned into queued keys, what the
// editor shows when it starts with and without them, and the main loop's
// handling of typed characters and key prefixes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/commands.h"
#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "command/startup.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/cp437.h"
#include "screen/keyboard.h"
#include "tests/support/editorTest.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

std::string takeAllKeys() {
    std::string keys;
    while (!ringEmpty()) keys.push_back(char(takeKey()));
    return keys;
}

bool screenShows(const Harness& h, std::string_view text) {
    for (int r = 1; r <= 25; ++r)
        if (h.row(r).find(text) != std::string::npos) return true;
    return false;
}

struct QueueCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string keys;  // with O = the open-window keys, M = the menu keys,
                       // G = go to line, E = to the end of the text
};

TEST(StartupQueue, NamesBecomeKeysForTheOpenWindowPrompt) {
    const QueueCase cases[] = {
        {"none", {}, "MDT"},
        {"one", {"A.TXT"}, "OA.TXT\r"},
        {"three of four", {"a", "b", "c", "d"}, "Oa\rOb\rOc\r"},
        {"a mask first", {"*.TXT", "B.TXT"}, "MDT*.TXT\r"},
        {"a mask ends the names", {"A.TXT", "*.TXT", "B.TXT"}, "OA.TXT\rO*.TXT\r"},
        {"a question mark is a mask too", {"A.TXT", "B?.TXT", "C.TXT"}, "OA.TXT\rOB?.TXT\r"},
        {"a line for the next name", {"+30", "a", "b"}, "Oa\rG30\rOb\r"},
        {"the end of the text", {"a", "+", "b"}, "Oa\rOb\rE"},
        {"leading zeros go", {"+007", "a"}, "Oa\rG7\r"},
        {"a number beyond any text", {"+12345678901234", "a"}, "Oa\rG999999999\r"},
        {"a line is no name", {"+1", "a", "+2", "b", "+3", "c", "d"}, "Oa\rG1\rOb\rG2\rOc\rG3\r"},
        {"a line alone opens nothing", {"+5"}, "MDT"},
        {"no line for a mask", {"+5", "x", "+6", "*.TXT"}, "Ox\rG5\rO*.TXT\r"},
        {"plus and more is a name", {"+5x"}, "O+5x\r"},
    };
    for (const QueueCase& c : cases) {
        EditorTest::start();
        std::string expected;
        for (char k : c.keys) {
            if (k == 'O') expected += openWindowKeys();
            else if (k == 'M') expected += menuKeys1();
            else if (k == 'G') expected += bindingOf(Command::GotoLine, 0);
            else if (k == 'E') expected += bindingOf(Command::TextEnd, 0);
            else expected.push_back(k);
        }
        editor.arguments = c.arguments;
        queueCommandLineFiles();
        EXPECT_EQ(editor.macroKeysPending, int(expected.size())) << c.name;
        EXPECT_EQ(takeAllKeys(), expected) << c.name;
        EditorTest::stop();
    }
}

TEST(StartupQueue, TheQueueNeverPassesTheRing) {
    EditorTest::start();
    const std::string longName(200, 'x');
    editor.arguments = {longName, longName, longName};
    queueCommandLineFiles();
    const std::string keys = takeAllKeys();
    // Only whole names go in: the first fits, the second would not.
    EXPECT_EQ(keys, openWindowKeys() + longName + "\r");
    EditorTest::stop();
}

TEST(Startup, WithoutNamesTheMenuAsksForAFile) {
    Harness h;
    EXPECT_TRUE(screenShows(h, messageText(Msg::PathNamePrompt))) << h.screenDump();
    EXPECT_EQ(h.windowCount(), 0);
    h.keys("neu.txt<Enter>");
    EXPECT_EQ(h.windowCount(), 1);
    EXPECT_EQ(h.window()->fileName, h.path("neu.txt"));
}

TEST(Startup, FourNamesOpenThreeWindows) {
    Harness h({"a.txt", "b.txt", "c.txt", "d.txt"},
              {{"a.txt", "A\r\n"}, {"b.txt", "B\r\n"}, {"c.txt", "C\r\n"}, {"d.txt", "D\r\n"}});
    ASSERT_EQ(h.windowCount(), 3);
    EXPECT_EQ(h.window(1)->fileName, h.path("a.txt"));
    EXPECT_EQ(h.window(2)->fileName, h.path("b.txt"));
    EXPECT_EQ(h.window(3)->fileName, h.path("c.txt"));
}

TEST(Startup, APlusAndANumberOpenTheFileAtThatLine) {
    std::string lines;
    for (int i = 1; i <= 60; ++i) lines += "Zeile " + std::to_string(i) + "\r\n";
    Harness h({"+30", "a.txt", "+", "b.txt"}, {{"a.txt", lines}, {"b.txt", "eins\r\nzwei"}});
    ASSERT_EQ(h.windowCount(), 2);
    const Window* a = h.window(1);
    EXPECT_EQ(a->lineNumber, 30);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a->currentLine->text + 1), 8), "Zeile 30");
    // "+": behind the last character of the last line.
    const Window* b = h.window(2);
    EXPECT_EQ(b->currentLine->next, nullptr);
    EXPECT_GT(b->lineNumber, 1);
    EXPECT_EQ(b->cursorColumn, lineLength(b->currentLine) + 1);
    EXPECT_FALSE(a->modified || b->modified);
}

TEST(Startup, NamesThatCouldActAsKeysAreRefused) {
    const std::string tooLong(256, 'n');
    Harness h({"gut.txt", "b\x0bse.txt", tooLong}, {{"gut.txt", "ja\r\n"}});
    EXPECT_EQ(h.windowCount(), 1);
    EXPECT_EQ(h.window()->fileName, h.path("gut.txt"));
    const std::string console = h.console();
    EXPECT_NE(console.find("b?se.txt"), std::string::npos) << console;
    EXPECT_NE(console.find(tooLong.substr(0, 60)), std::string::npos) << console;
    // Nothing of either name reached the text.
    EXPECT_EQ(h.row(3).substr(0, 2), "ja");
    EXPECT_FALSE(h.window()->modified);
}

TEST(Startup, QuittingEndsWithExitCodeZero) {
    Harness h({"a.txt"}, {{"a.txt", "A\r\n"}});
    h.keys("^K^Q");
    EXPECT_TRUE(h.finished());
    EXPECT_EQ(h.exitCode(), 0);
}

TEST(MainLoop, APendingPrefixTakesTheNextCharacter) {
    Harness h({"a.txt"}, {{"a.txt", "abc\r\n"}});
    // ^K ! is no binding: both keys are dropped, nothing is typed.
    h.keys("^K!");
    EXPECT_EQ(h.row(3).substr(0, 4), "abc ");
    EXPECT_FALSE(h.window()->modified);
    // ^K then q completes ^K^Q (the letter is folded): the editor ends.
    h.keys("^Kq");
    EXPECT_TRUE(h.finished());
}

TEST(MainLoop, APrefixShowsOnTheMessageLineAndGoesWithTheNextKey) {
    Harness h({"a.txt"}, {{"a.txt", "abc\r\n"}});
    h.keys("^J");
    EXPECT_EQ(h.row(1).substr(0, 2), "^J");
    h.keys("<Esc>");
    EXPECT_EQ(h.row(1).find("^J"), std::string::npos);
    h.keys("x");
    EXPECT_EQ(h.row(3).substr(0, 4), "xabc");
}

TEST(MainLoop, TypingMovesThePreviousPosition) {
    Harness h({"a.txt"}, {{"a.txt", "abc\r\nzwei\r\n"}});
    h.keys("<Dn><End>");
    Line* second = h.window()->currentLine;
    h.keys("x");
    EXPECT_EQ(editor.previousPosition.line, second);
    EXPECT_EQ(editor.previousPosition.column, 5);
    // A command that moves the cursor remembers where it stood.
    h.keys("<Home>");
    EXPECT_EQ(editor.previousPosition.column, 6);
    // One that leaves line and column as they were does not.
    h.keys("<Home>");
    EXPECT_EQ(editor.previousPosition.column, 6);
}

}  // namespace

namespace {

TEST(MainLoop, AFailedCharacterLeavesNoFlagForTheNextCommand) {
    // A line as long as a file gives one: the typed character would make
    // it pass 999 cells and fails with "Zeile zu lang".
    Harness h({"voll.txt"}, {{"voll.txt", std::string(998, 'x') + "\r\nzwei\r\n"}});
    h.keys("a");
    EXPECT_NE(h.screenDump().find(cp437ToUtf8(messageText(Msg::LineTooLong))), std::string::npos) << h.screenDump();
    h.keys("<Esc>");
    // The next command starts clean: the search finds its text.
    h.keys("^Q^Fzwei<Enter><Enter>");
    EXPECT_EQ(h.window()->lineNumber, 2);
    EXPECT_EQ(h.window()->cursorColumn, 5);
}

}  // namespace

namespace {

TEST(MainLoop, AnExtendedKeyThatEndsNoSequenceIsDroppedWhole) {
    struct Case {
        const char* keys;
        const char* row;
    };
    const Case cases[] = {
        {"^K<Lft>", "ab "},      {"^Q<F1>", "ab "},    {"^K<Home>", "ab "},
        {"^J<CtrlPgUp>", "ab "}, {"^K<F11>x", "abx "}, {"^Q<Dn><Bks>", "a "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Harness h({"a.txt"}, {{"a.txt", "\r\n"}});
        h.keys("ab");
        h.keys(c.keys);
        EXPECT_EQ(h.row(3).substr(0, std::string_view(c.row).size()), c.row) << h.screenDump();
        EXPECT_EQ(h.row(1).find('+'), std::string::npos) << h.screenDump();
    }
}

}  // namespace

namespace {

TEST(Startup, NamesThatDoNotFitTheQueueAreReported) {
    const std::string a = std::string(100, 'a') + ".txt", b = std::string(100, 'b') + ".txt",
                      c = std::string(100, 'c') + ".txt";
    Harness h({a, b, c}, {{a, "A\r\n"}, {b, "B\r\n"}, {c, "C\r\n"}});
    EXPECT_TRUE(screenShows(h, messageText(Msg::NamesDoNotFit))) << h.screenDump();
    h.keys("<Esc>");
    EXPECT_EQ(h.windowCount(), 2) << h.screenDump();
    EXPECT_FALSE(screenShows(h, messageText(Msg::NamesDoNotFit)));
    EXPECT_EQ(h.window(2)->fileName, h.path(b));
}

}  // namespace

// The file commands as a user meets them: keys in, screen and files out.
#include <gtest/gtest.h>

#include <string>

#include "command/messages.h"
#include "core/window.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// Each test builds its own Harness from the names to open and the contents of the files, so no
// test sees another's text. It then sends keys, written as plain characters, as ^ pairs and as
// names in angle brackets, and compares screen rows, window state and the bytes on disk. Rows
// count from 1, and screenShows searches them one by one, so a text broken across two rows is not
// found. Most checks on the screen print a dump of it when they fail.
bool screenShows(const Harness& h, std::string_view text) {
    for (int r = 1; r <= 25; ++r)
        if (h.row(r).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(FileScenario, SavingWritesTheTextAndKeepsTheOldFileAsBackup) {
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\nWelt"}});
    ASSERT_EQ(h.windowCount(), 1) << h.screenDump();
    h.keys("Liebe <F2>");
    // "Welt" came without a line end; the save gives it one and closes the file with Ctrl-Z, while
    // the backup keeps the old bytes exactly.
    EXPECT_EQ(h.readFile("brief.txt"), "Liebe Hallo\r\nWelt\r\n\x1A");
    EXPECT_EQ(h.readFile("brief.txt.BAK"), "Hallo\r\nWelt");
    EXPECT_FALSE(h.window()->modified);
}

TEST(FileScenario, QuitAsksForTheUnsavedTextAndEscKeepsTheEditorRunning) {
    Harness h({"notiz"}, {{"notiz", "eins\r\n"}});
    h.keys("x^K^Q");
    EXPECT_TRUE(screenShows(h, " notiz" + messageText(Msg::NotSavedSaveQuestion))) << h.screenDump();
    h.keys("<Esc>");
    EXPECT_FALSE(h.finished());
    // Esc left the text modified, so the second quit asks again, and "n" drops the "x".
    h.keys("^K^Qn");
    EXPECT_TRUE(h.finished());
    EXPECT_EQ(h.readFile("notiz"), "eins\r\n");
}

TEST(FileScenario, QuitWithJSavesFirst) {
    Harness h({"notiz"}, {{"notiz", "eins\r\n"}});
    h.keys("x^K^Qj");
    EXPECT_TRUE(h.finished());
    EXPECT_EQ(h.readFile("notiz"), "xeins\r\n\x1A");
}

TEST(FileScenario, AUnixTextStaysAUnixText) {
    Harness h({"skript.sh"}, {{"skript.sh", "#!/bin/sh\necho hallo\n"}});
    EXPECT_EQ(h.window()->lineEnds, LineEnds::Unix);
    h.keys("<Dn><End> welt<F2>");
    // A Unix text is written with bare LF and without the Ctrl-Z that the DOS texts get.
    EXPECT_EQ(h.readFile("skript.sh"), "#!/bin/sh\necho hallo welt\n");
}

TEST(FileScenario, InsertingAFileMarksItAsTheBlock) {
    Harness h({"haupt.txt"}, {{"haupt.txt", "abcd\r\n"}, {"teil.txt", "x\r\ny\r\n"}});
    // The cursor stands between "b" and "c". The inserted file ends in a line end, so "cd" is
    // pushed to a line of its own.
    h.keys("<Rgt><Rgt>^K^R");
    h.keys("teil.txt<Enter>");
    EXPECT_EQ(h.row(3).substr(0, 4), "abx ") << h.screenDump();
    EXPECT_EQ(h.row(4).substr(0, 2), "y ");
    EXPECT_EQ(h.row(5).substr(0, 3), "cd ");
    EXPECT_TRUE(h.window()->modified);
}

TEST(FileScenario, F3ReplacesTheTextOfTheWindow) {
    Harness h({"a.txt"}, {{"a.txt", "erste\r\n"}, {"b.txt", "zweite\r\n"}});
    h.keys("<F3>");
    h.keys("b.txt<Enter>");
    EXPECT_EQ(h.window()->fileName, h.path("b.txt"));
    EXPECT_EQ(h.row(3).substr(0, 6), "zweite") << h.screenDump();
    // The pointer refers to a line, and the old lines no longer belong to this window.
    EXPECT_EQ(h.window()->paginationResume, nullptr);
}

TEST(FileScenario, CopyAndMoveCarryTextBetweenWindows) {
    Harness h({"eins.txt", "zwei.txt"}, {{"eins.txt", "Anfang\r\nBlock hier\r\nEnde\r\n"}, {"zwei.txt", "Ziel\r\n"}});
    ASSERT_EQ(h.windowCount(), 2) << h.screenDump();
    // The block in window 1, copied behind "Ziel" in window 2.
    h.keys("<F6><Dn>^K^B<End>^K^K<F6><End>^K^C");
    h.keys("^K^S<F6>^K^S");
    // The block was marked from Home to End without its line end, so it joins "Ziel" on the same
    // line.
    EXPECT_EQ(h.readFile("zwei.txt"), "ZielBlock hier\r\n\x1A");
    EXPECT_EQ(h.readFile("eins.txt"), "Anfang\r\nBlock hier\r\nEnde\r\n\x1A");
    // Moving takes it out of window 1.
    h.keys("<Home>^K^B<End>^K^K<F6><Dn><Home>^K^V^K^S<F6>^K^S");
    // Only the characters move; the emptied line stays.
    EXPECT_EQ(h.readFile("eins.txt"), "Anfang\r\n\r\nEnde\r\n\x1A");
    // The block lands on the empty line after the last line end, and none is added behind it.
    EXPECT_EQ(h.readFile("zwei.txt"), "ZielBlock hier\r\nBlock hier\x1A");
}

TEST(FileScenario, AnEmergencySavesEveryModifiedText) {
    Harness h({"notiz.txt"}, {{"notiz.txt", "alt\r\n"}});
    h.keys("neu ");
    h.emergency();
    EXPECT_EQ(h.readFile("notiz.txt.SAV"), "neu alt\r\n\x1A");
    // The emergency save leaves the file itself as it was.
    EXPECT_EQ(h.readFile("notiz.txt"), "alt\r\n");
}

TEST(FileScenario, WritingTheBlockToAnExistingFileAppendsOrOverwrites) {
    Harness h({"text.txt"}, {{"text.txt", "Zeile eins\r\n"}, {"ziel.txt", "alt\r\n\x1A"}});
    h.keys("^K^B<End>^K^K^K^W");
    h.keys("ziel.txt<Enter>");
    EXPECT_TRUE(screenShows(h, messageText(Msg::FileExists))) << h.screenDump();
    EXPECT_TRUE(screenShows(h, messageText(Msg::AppendLabel)));
    h.keys("<Enter>");
    // Enter takes the first choice, appending; the new bytes start where the old Ctrl-Z stood.
    EXPECT_EQ(h.readFile("ziel.txt"), "alt\r\nZeile eins\x1A");
    // The first Enter accepts the name used before, and Down then moves from appending to
    // overwriting.
    h.keys("^K^W<Enter><Dn><Enter>");
    EXPECT_EQ(h.readFile("ziel.txt"), "Zeile eins\x1A");
    EXPECT_EQ(h.readFile("ziel.txt.BAK"), "alt\r\nZeile eins\x1A");
}

TEST(FileScenario, AnEmptyNameOpensAnEmptyTextCalledNoname) {
    struct Case {
        const char* name;
        const char* keys;
        int windows;
    };
    // ^X empties the proposed name. ShiftF3 adds a window, F3 reuses the one there is, and blanks
    // count as no name.
    const Case cases[] = {
        {"a new window", "<ShiftF3>^X<Enter>", 2},
        {"another file in the only window", "<F3>^X<Enter>", 1},
        {"blanks only", "<F3>^X   <Enter>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h({"a.txt"}, {{"a.txt", "eins\r\n"}});
        h.keys(c.keys);
        ASSERT_FALSE(h.finished());
        EXPECT_EQ(h.windowCount(), c.windows) << h.screenDump();
        EXPECT_EQ(h.window()->fileName, "NONAME");
        EXPECT_EQ(h.row(h.window()->topRow).substr(4, 7), "NONAME ") << h.screenDump();
        // Four blanks where "eins" stood show that the old text is gone from the window.
        EXPECT_EQ(h.row(h.window()->firstTextRow).substr(0, 4), "    ");
    }
    // Esc still gives the window up.
    Harness h({"a.txt"}, {{"a.txt", "eins\r\n"}});
    h.keys("<ShiftF3><Esc>");
    EXPECT_EQ(h.windowCount(), 1);
}

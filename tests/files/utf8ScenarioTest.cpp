// UTF-8 texts and names as a user meets them: keys in, screen and files out.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "command/messages.h"
#include "core/window.h"
#include "platform/cp437.h"
#include "platform/hostNames.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// The search is byte by byte in code page 437 cells, so callers pass ü as 81h, not as its two
// UTF-8 bytes. Each row is searched on its own; text split across two rows is not found.
bool screenShows(const Harness& h, std::string_view text) {
    for (int r = 1; r <= 25; ++r)
        if (h.row(r).find(text) != std::string::npos) return true;
    return false;
}

// The names in the work folder, as the host has them.
std::set<std::string> filesIn(const Harness& h) {
    std::set<std::string> names;
    // Only the top level is read, and a directory would be listed by its name as well. The
    // editor's .meridox entry is left out so that tests can compare the whole set, where a stray
    // file under another spelling would show up.
    for (const auto& e : std::filesystem::directory_iterator(h.workFolder))
        if (e.path().filename() != ".meridox") names.insert(e.path().filename().string());
    return names;
}

}  // namespace

TEST(Utf8Scenario, AUtf8LetterShowsItsUmlautsAndTypedOnesAreSavedInUtf8) {
    // The first list is what the command line names, the second the files put in the work folder
    // beforehand, byte for byte.
    Harness h({"brief.txt"}, {{"brief.txt", "\xC3\xA4 \xC3\xB6 \xC3\xBC \xC3\x9F\r\n"}});
    // The video memory holds the code page 437 cells.
    EXPECT_EQ(h.row(3).substr(0, 8), "\x84 \x94 \x81 \xE1 ") << h.screenDump();
    // Four letters of two bytes each and three blanks make the 11 bytes; the same text takes 7
    // cells above.
    EXPECT_EQ(h.rowUtf8(3).substr(0, 11), "ä ö ü ß");
    EXPECT_EQ(h.window()->encoding, TextEncoding::Utf8);
    h.keys("ä<F2>");
    // The first save adds the Ctrl-Z of a DOS text, while the backup keeps the old bytes without
    // one.
    EXPECT_EQ(h.readFile("brief.txt"), "\xC3\xA4\xC3\xA4 \xC3\xB6 \xC3\xBC \xC3\x9F\r\n\x1A");
    EXPECT_EQ(h.readFile("brief.txt.BAK"), "\xC3\xA4 \xC3\xB6 \xC3\xBC \xC3\x9F\r\n");
}

TEST(Utf8Scenario, ACodePage437TextStaysCodePage437) {
    // 81h cannot begin a UTF-8 character, which makes this a code page 437 text. The literal is
    // split because the e would otherwise be read as another hex digit of \xE1.
    Harness h({"alt.txt"}, {{"alt.txt",
                             "Gr\x81\xE1"
                             "e\r\n"}});
    EXPECT_EQ(h.row(3).substr(0, 6),
              "Gr\x81\xE1"
              "e ")
        << h.screenDump();
    EXPECT_EQ(h.window()->encoding, TextEncoding::Cp437);
    h.keys("ä<F2>");
    EXPECT_EQ(h.readFile("alt.txt"),
              "\x84Gr\x81\xE1"
              "e\r\n\x1A");
}

TEST(Utf8Scenario, AUnixUtf8TextKeepsItsKindInEveryWindowOnIt) {
    // Naming the file twice opens two windows on one text.
    Harness h({"notiz.md", "notiz.md"}, {{"notiz.md",
                                          "# \xC3\x9C"
                                          "bersicht\n"}});
    ASSERT_EQ(h.windowCount(), 2) << h.screenDump();
    EXPECT_EQ(h.window(1)->encoding, TextEncoding::Utf8);
    EXPECT_EQ(h.window(2)->encoding, TextEncoding::Utf8);
    EXPECT_EQ(h.window(2)->lineEnds, LineEnds::Unix);
    // The windows share the text's table: what one gives a cell, the other
    // shows.
    h.keys("<End><Enter>\xC3\xB6\xE2\x82\xAC<F2>");
    // The euro sign is not in code page 437, so it reaches the file only through the text's own
    // table. Being a Unix text, it ends in a lone LF with no Ctrl-Z.
    EXPECT_EQ(h.readFile("notiz.md"),
              "# \xC3\x9C"
              "bersicht\n\xC3\xB6\xE2\x82\xAC\n");
    // Each window should show the new line in one row, though it was typed in only one of them.
    int shown = 0;
    for (int r = 1; r <= 25; ++r) shown += h.rowUtf8(r).starts_with("\xC3\xB6\xE2\x82\xAC ");
    EXPECT_EQ(shown, 2) << h.screenDump();
}

TEST(Utf8Scenario, AnUmlautNameFromTheCommandLineIsShownAskedAboutAndSaved) {
    Harness h({"grüße.txt"}, {{"grüße.txt", "Hallo\r\n"}});
    ASSERT_EQ(h.windowCount(), 1) << h.screenDump();
    EXPECT_EQ(h.window()->fileName, editorNameOf(h.path("grüße.txt")));
    EXPECT_TRUE(screenShows(h,
                            "gr\x81\xE1"
                            "e.txt"))
        << h.screenDump();
    EXPECT_EQ(h.row(3).substr(0, 5), "Hallo");
    // The x changes the text, so that closing has to ask; the j below agrees to the save.
    h.keys("x^K^Q");
    EXPECT_TRUE(screenShows(h,
                            " gr\x81\xE1"
                            "e.txt" +
                                messageText(Msg::NotSavedSaveQuestion)))
        << h.screenDump();
    h.keys("j");
    EXPECT_TRUE(h.finished());
    EXPECT_EQ(h.readFile("grüße.txt"), "xHallo\r\n\x1A");
    EXPECT_EQ(filesIn(h), (std::set<std::string>{"grüße.txt", "grüße.txt.BAK"}));
}

TEST(Utf8Scenario, AnUmlautNameTypedInThePromptsOpensAndSavesThatFile) {
    Harness h({"a.txt"}, {{"a.txt", "eins\r\n"}, {"öl.txt", "\xC3\x96l\r\n"}});
    h.keys("<F3>");
    h.keys("öl.txt<Enter>");
    EXPECT_EQ(h.row(3).substr(0, 3), "\x99l ") << h.screenDump();
    EXPECT_TRUE(screenShows(h, "\x94l.txt"));
    // A new file, then the same text under another name.
    h.keys("<ShiftF3>");
    h.keys("neu-ä.txt<Enter>");
    h.keys("Text<F2>");
    // A new file is a Unix text: LF alone and no Ctrl-Z.
    EXPECT_EQ(h.readFile("neu-ä.txt"), "Text\n");
    h.keys("^K^N");
    h.keys("kopie-ü.txt<Enter>");
    EXPECT_EQ(h.readFile("kopie-ü.txt"), "Text\n");
    EXPECT_TRUE(screenShows(h, "kopie-\x81.txt")) << h.screenDump();
    // Inserting and writing the block take the names the same way.
    h.keys("^K^R");
    h.keys("öl.txt<Enter>");
    h.keys("^K^W");
    h.keys("block-ß.txt<Enter>");
    // No block is marked by hand: ^K^W writes what ^K^R just inserted. The inserted file had CR
    // LF, but the block goes out with the LF of the text it now belongs to.
    EXPECT_EQ(h.readFile("block-ß.txt"), "\xC3\x96l\n");
    EXPECT_EQ(filesIn(h), (std::set<std::string>{"a.txt", "öl.txt", "neu-ä.txt", "kopie-ü.txt", "block-ß.txt"}));
    // A directory of that kind becomes the current one; names go on from it.
    std::filesystem::create_directory(h.path("ordner-ä"));
    h.writeFile("ordner-ä/drin.txt", "innen\r\n");
    h.keys("^J^D");
    // The path is added behind what the prompt already holds.
    h.keys("<End>/ordner-ä<Enter>");
    h.keys("<F3>n");  // the inserted text is not kept
    h.keys("drin.txt<Enter>");
    EXPECT_EQ(h.window()->fileName, editorNameOf(h.path("ordner-ä/drin.txt")));
    EXPECT_TRUE(screenShows(h, "innen ")) << h.screenDump();
}

TEST(Utf8Scenario, ANameWithACharacterCodePage437LacksStillOpensAndSaves) {
    Harness h({"łódź.txt"}, {{"łódź.txt", "Stadt\n"}});
    EXPECT_EQ(h.row(3).substr(0, 5), "Stadt") << h.screenDump();
    h.keys(
        "gro\xC3\x9F"
        "e <F2>");
    // The file was plain ASCII, which counts as UTF-8, so the typed ß is saved as C3 9F and not as
    // the single byte E1h.
    EXPECT_EQ(h.readFile("łódź.txt"),
              "gro\xC3\x9F"
              "e Stadt\n");
    EXPECT_EQ(filesIn(h), (std::set<std::string>{"łódź.txt", "łódź.txt.BAK"}));
}

TEST(Utf8Scenario, TheEmergencySaveWritesEachTextInItsOwnKind) {
    Harness h({"grüße.txt", "alt.txt"}, {{"grüße.txt", "\xC3\xBC\r\n"}, {"alt.txt", "\x81\r\n"}});
    ASSERT_EQ(h.windowCount(), 2) << h.screenDump();
    // One ö goes into each window, F6 changing between them; it must come out as two bytes in one
    // file and as 94h in the other.
    h.keys("ö<F6>ö");
    h.emergency();
    EXPECT_EQ(h.readFile("grüße.txt.SAV"), "\xC3\xB6\xC3\xBC\r\n\x1A");
    EXPECT_EQ(h.readFile("alt.txt.SAV"), "\x94\x81\r\n\x1A");
}

// A name that is no UTF-8 (Latin-1 here) keeps its bytes: the save neither
// renames the file nor gives its backup or save file another spelling.
TEST(Utf8Scenario, ARawHostNameKeepsItsBytesThroughSaveBackupAndEmergency) {
    // FCh never occurs in UTF-8, so this name cannot be decoded and encoded again without loss.
    const std::string stem =
        "gr\xFC\xDF"
        "e";
    Harness h({stem + ".txt"}, {{stem + ".txt", "Hallo\r\n"}});
    h.keys("x<F2>");
    EXPECT_EQ(h.readFile(stem + ".txt"), "xHallo\r\n\x1A");
    EXPECT_EQ(h.readFile(stem + ".txt.BAK"), "Hallo\r\n");
    // This change comes after the save, so the backup and the save file both get made from the raw
    // name.
    h.keys("y");
    h.emergency();
    EXPECT_EQ(filesIn(h), (std::set<std::string>{stem + ".txt", stem + ".txt.BAK", stem + ".txt.SAV"}));
}

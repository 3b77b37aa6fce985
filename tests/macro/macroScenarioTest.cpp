// Macros as a user makes them: recorded, kept in a slot, played, edited,
// saved and loaded, and played at every hit of a search.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/window.h"
#include "files/fileNamePrompt.h"
#include "macro/macroFile.h"
#include "macro/macroSlots.h"
#include "platform/host.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

using namespace std::string_literals;

bool screenShows(const Harness& h, std::string_view text) {
    for (int r = 1; r <= 25; ++r)
        if (h.row(r).find(text) != std::string::npos) return true;
    return false;
}

// The lines of a saved file, whatever its line ends.
std::vector<std::string> text(std::string bytes) {
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

// A macro file holding these slots (the others empty).
std::string macroFile(const std::map<int, std::pair<std::string, std::string>>& slots) {
    std::string image(MacroFileSignature);
    for (int slot = 0; slot < MacroSlots; ++slot) {
        const auto it = slots.find(slot);
        const std::string description = it == slots.end() ? "" : it->second.first;
        const std::string text = it == slots.end() ? "" : it->second.second;
        image += char(description.size()) + description + char(text.size()) + text;
    }
    return image;
}

// A harness on t.txt with MERIDOX.MAC in its home directory.
std::map<std::string, std::string> withMacros(std::string text, std::string macroFileBytes) {
    return {{"t.txt", std::move(text)}, {".meridox/MERIDOX.MAC", std::move(macroFileBytes)}};
}

void setScrollLock(bool on) {
    uint8_t& flags = biosDataArea()[BdaKeyboardFlags];
    flags = uint8_t(on ? flags | KbScrollLock : flags & ~KbScrollLock);
}

TEST(MacroScenario, RecordKeepPlayOnceAndFiveTimes) {
    Harness h({"t.txt"}, {{"t.txt", "\r\n"}});
    h.keys("^J^T");
    EXPECT_TRUE(editor.macroRecording);
    EXPECT_EQ(h.row(2).substr(77, 3), "\x10R\x11");
    // Types, moves, centres the line through the menu, starts a new line.
    h.keys("ab<Lft>X<F10>LZ<Enter>");
    h.keys("^J^T");
    EXPECT_FALSE(editor.macroRecording);
    EXPECT_TRUE(screenShows(h, "Makros")) << h.screenDump();
    h.keys("3Zeile<Enter>");
    const std::string recorded = "ab\0\x4BX\0\x44LZ\r"s;
    EXPECT_EQ(macros.macroText[3], recorded);
    EXPECT_EQ(macros.macroText[0], recorded);
    EXPECT_EQ(macros.macroDescription[3], "Zeile");
    EXPECT_NE(h.row(2).substr(77, 3), "\x10R\x11");

    h.keys("<Alt3>");
    h.keys("^J5");
    h.keys("<F2>");
    const std::vector<std::string> lines = text(h.readFile("t.txt"));
    ASSERT_EQ(lines.size(), 8u) << h.readFile("t.txt");
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(lines[i], std::string(41, ' ') + "aXb") << i;
    EXPECT_EQ(lines[7], "");
}

TEST(MacroScenario, ALongRecordingStopsByItself) {
    Harness h({"t.txt"}, {{"t.txt", "\r\n"}});
    h.keys("^J^T");
    std::string typed;
    for (int i = 0; i < 130; ++i) typed += "x<Enter>";
    h.keys(typed);
    EXPECT_FALSE(editor.macroRecording);
    std::string expected;
    for (int i = 0; i < 126; ++i) expected += "x\r";
    expected += "x";
    EXPECT_EQ(macros.macroText[0], expected + recordKeys1());
    EXPECT_EQ(h.window()->lineNumber, 131);
    // Played, its last keys start a new recording, which empties slot 0.
    h.keys("^J1");
    EXPECT_TRUE(editor.macroRecording);
    EXPECT_EQ(macros.macroText[0], "");
}

TEST(MacroScenario, SlotZeroCannotBePlayedWhileRecording) {
    Harness h({"t.txt"}, {{"t.txt", "\r\n"}});
    h.keys("^J^T");
    h.keys("abc^J1");
    EXPECT_TRUE(screenShows(h, messageText(Msg::MacroNotPlayableWhileRecording))) << h.screenDump();
    h.keys("<Esc>");
    EXPECT_TRUE(editor.macroRecording);
    // The recording starts again behind the box.
    EXPECT_EQ(macros.macroText[0], "");
    h.keys("d");
    EXPECT_EQ(macros.macroText[0], "d");
    EXPECT_EQ(h.row(3).substr(0, 5), "abcd ");
}

TEST(MacroScenario, StoppedThroughTheMenuWithoutTheMenuKeys) {
    Harness h({"t.txt"}, {{"t.txt", "\r\n"}});
    h.keys("^J^T");
    h.keys("ab<F10>ME");
    // The slot list: slot 0 chosen, its description left empty.
    h.keys("0<Enter>");
    EXPECT_FALSE(editor.macroRecording);
    EXPECT_EQ(macros.macroText[0], "ab");
}

TEST(MacroScenario, CountPromptOffersWhatTheRingHolds) {
    Harness h({"t.txt"}, withMacros("\r\n", macroFile({{0, {"", std::string(100, 'x')}}})));
    h.keys("^J^I");
    EXPECT_TRUE(screenShows(h, " Makro einf\x81gen (Anzahl<=2) ")) << h.screenDump();
    h.keys("5<Enter>");
    EXPECT_EQ(h.window()->cursorColumn, 201);
    // Not a number: message 36, nothing played.
    h.keys("^J^Izwei<Enter>");
    EXPECT_TRUE(screenShows(h, messageText(Msg::InvalidInteger))) << h.screenDump();
    h.keys("<Esc>");
    EXPECT_EQ(h.window()->cursorColumn, 201);
}

TEST(MacroScenario, PlayFromTheListAndEditInTheKeySequenceEditor) {
    Harness h({"t.txt"}, withMacros("\r\n", macroFile({{4, {"Gruss", "MfG"}}})));
    h.keys("<F10>MW");
    EXPECT_EQ(h.row(13).find(" Makros "), size_t(27));
    EXPECT_EQ(h.row(14).substr(26, 8), " 0 frei ");
    EXPECT_EQ(h.row(18).substr(26, 9), " 4 Gruss ");
    h.keys("4");
    EXPECT_EQ(h.row(3).substr(0, 4), "MfG ");

    // Edit slot 4: keep the description, put F2 and an Enter behind the
    // text: Enter needs Scroll Lock, F2 is taken in either mode.
    h.keys("<F10>MV4<Enter>");
    EXPECT_TRUE(screenShows(h, " Gruss ")) << h.screenDump();
    EXPECT_TRUE(screenShows(h, " Befehl  ")) << h.screenDump();
    h.keys("<Rgt><Rgt><Rgt><F2>");
    setScrollLock(true);
    h.keys("<Enter>");
    EXPECT_TRUE(screenShows(h, "MfG<F2><Enter>")) << h.screenDump();
    EXPECT_TRUE(screenShows(h, " Tasten  ")) << h.screenDump();
    setScrollLock(false);
    h.keys("<Enter>");
    EXPECT_EQ(macros.macroText[4], "MfG\0\x3C\r"s);
    h.keys("<Esc><Esc>");  // the menu stays open after editing
    h.keys("<Alt4>");
    EXPECT_EQ(h.readFile("t.txt"), "MfGMfG\r\n\x1a");
}

TEST(MacroScenario, SaveAndLoadAMacroFileByteForByte) {
    const std::string original =
        macroFile({{0, {"", "abc"}}, {2, {"Zwei", "\0\x3B\r"s}}, {9, {std::string(50, 'd'), std::string(255, 'm')}}});
    Harness h({"t.txt"}, withMacros("\r\n", original));
    EXPECT_EQ(macros.macroText[2], "\0\x3B\r"s);
    h.keys("<F10>MSkopie<Enter>");
    ASSERT_TRUE(h.fileExists("kopie.MAC")) << h.screenDump();
    EXPECT_EQ(h.readFile("kopie.MAC"), original);

    // Another file over it, then the copy back again.
    h.writeFile("leer.MAC", macroFile({}));
    h.keys("<F10>MLleer<Enter>");
    EXPECT_EQ(macros.macroText[9], "");
    EXPECT_EQ(macros.macroDescription[2], "");
    h.keys("<F10>MLkopie.MAC<Enter>");
    EXPECT_EQ(macros.macroText[9], std::string(255, 'm'));
    // Saving over an existing file asks first; no keeps it.
    h.keys("<F10>MSleer<Enter>");
    EXPECT_TRUE(screenShows(h, messageText(Msg::OverwriteFileQuestion))) << h.screenDump();
    h.keys("n");
    EXPECT_EQ(h.readFile("leer.MAC"), macroFile({}));
    h.keys("<F10>MSleer<Enter>j");
    EXPECT_EQ(h.readFile("leer.MAC"), original);
    EXPECT_EQ(macroFile({}).size(), 27u);
}

TEST(MacroScenario, ADamagedFileChangesNoSlot) {
    Harness h({"t.txt"}, withMacros("\r\n", macroFile({{1, {"Eins", "1"}}})));
    h.writeFile("kaputt.MAC", macroFile({{1, {"Neu", "neu"}}}).substr(0, 20));
    h.keys("<F10>MLkaputt<Enter>");
    EXPECT_TRUE(screenShows(h, messageText(Msg::InvalidMacroFile))) << h.screenDump();
    h.keys("<Esc>");
    EXPECT_EQ(macros.macroText[1], "1");
    EXPECT_EQ(macros.macroDescription[1], "Eins");
}

TEST(MacroScenario, MacroSearchPlaysTheMacroAtEveryHit) {
    // Slot 1 turns the word before the cursor into "2", slot 2 a "2" back.
    const std::string file = macroFile({{1, {"zu 2", "\b\b\b\b2"}}, {2, {"", "\bzwei"}}});
    Harness h({"t.txt"}, withMacros("eins zwei\r\nzwei drei zwei\r\n", file));
    h.keys("^Q^Mzwei<Enter>1gn<Enter>");
    h.keys("<F2>");
    EXPECT_EQ(h.readFile("t.txt"), "eins 2\r\n2 drei 2\r\n\x1a");
    EXPECT_FALSE(editor.replaceMacroRunning);

    // Asking at each hit: no, yes, then stop.
    h.keys("^Q^M^X2<Enter>2^Xg<Enter>");
    EXPECT_TRUE(screenShows(h, "Makro verwenden?")) << h.screenDump();
    h.keys("n");
    h.keys("j");
    h.keys("q");
    h.keys("<F2>");
    EXPECT_EQ(h.readFile("t.txt"), "eins 2\r\nzwei drei 2\r\n\x1a");
}

TEST(MacroScenario, AMacroSearchInsideTheMacroIsRefused) {
    // Slot 5 starts a macro search of its own: refused, and the search it
    // runs in ends there rather than at every hit again.
    const std::string file = macroFile({{5, {"", "!\x11\x0d"}}});
    Harness h({"t.txt"}, withMacros("x x x\r\n", file));
    h.keys("^Q^Mx<Enter>5gn<Enter>");
    EXPECT_TRUE(screenShows(h, messageText(Msg::MacroNotApplicableHere))) << h.screenDump();
    h.keys("<Esc>");
    EXPECT_FALSE(editor.replaceMacroRunning) << h.screenDump();
    h.keys("<F2>");
    EXPECT_EQ(h.readFile("t.txt"), "x! x x\r\n\x1a");
}

}  // namespace

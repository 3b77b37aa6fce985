// The parts of the macros called directly: stripping the stop keys, the
// descriptions and their memory, the macro file's bytes, and playing into
// a ring that is not empty.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messageNumbers.h"
#include "macro/macroDescriptions.h"
#include "macro/macroFile.h"
#include "macro/macroList.h"
#include "macro/macroPlayback.h"
#include "macro/macroRecording.h"
#include "macro/macroSlots.h"
#include "platform/headless/headless.h"
#include "screen/keyboard.h"
#include "tests/support/editorTest.h"
#include "tests/support/tempDir.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

using namespace std::string_literals;

struct MacroTest : EditorTest {
    std::string file(const std::string& name, std::string_view bytes) const {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempDir work;
    const std::filesystem::path folder{work.path};
};

// Ten slot records after the signature.
std::string fileOf(std::string_view records) { return std::string(MacroFileSignature) + std::string(records); }
std::string emptySlots(int n) { return std::string(size_t(2 * n), '\0'); }

TEST_F(MacroTest, StripStopKeysCutsTheLastStop) {
    struct Case {
        const char* what;
        std::string recorded;
        std::string left;
    };
    const Case cases[] = {
        {"stopped at once", "\x0A\x14", ""},
        {"the record keys as typed: a letter is its control key", "ab\x0At", "ab"},
        {"the rightmost stop wins",
         "a\x0A\x14"
         "b\x0A\x14",
         "a\x0A\x14"
         "b"},
        {"through the menu: the menu key and what came after",
         "ab\0\x44"
         "ME"s,
         "ab"},
        {"no stop keys at all", "abc", ""},
        // F10 is 0 44h; 0 64h (Ctrl-F7) is no F10, though 'd' folds like 'D'.
        {"a scan code is compared as it is", "ab\0\x64"s, ""},
        // The 0A 14 inside 0 0Ah 14h is a scan code and a key, no ^J ^T.
        {"a stop starts a key", "x\0\x0A\x14"s, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.recorded;
        stripStopKeys(text);
        EXPECT_EQ(text, c.left) << c.what;
    }
}

TEST_F(MacroTest, DescriptionsAreCutAndNeedTheirMemory) {
    putMacroDescription(1, std::string(80, 'd'));
    EXPECT_EQ(macros.macroDescription[1], std::string(50, 'd'));
    EXPECT_EQ(descriptionBlockNeeded(1, "kurz"), 0u);  // written into its block

    EXPECT_TRUE(storeMacroDescription(2, "alt"));
    leaveHeap(10);
    EXPECT_FALSE(storeMacroDescription(2, "eine laengere Beschreibung"));
    EXPECT_TRUE(shownMessage(Msg::NoMemory));
    EXPECT_EQ(macros.macroDescription[2], "alt");
    EXPECT_TRUE(storeMacroDescription(2, "neu"));  // fits the old block
    EXPECT_EQ(macros.macroDescription[2], "neu");
}

TEST_F(MacroTest, ParseTakesExactlyTenRecords) {
    const std::string good = fileOf(
        "\x04"
        "Eins"
        "\x02"
        "ab"s +
        emptySlots(9));
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"ten records", good, true},
        {"an empty file", "", false},
        {"the signature only", std::string(MacroFileSignature), false},
        {"another signature", "\x06MAKROS" + emptySlots(10), false},
        {"a length past the end",
         fileOf("\x04"
                "Eins"
                "\x09"
                "ab"s),
         false},
        {"nine records", good.substr(0, good.size() - 2), false},
        {"bytes behind the tenth record", good + "x", false},
        {"255-byte fields",
         fileOf(std::string(1, '\xFF') + std::string(255, 'd') + '\xFF' + std::string(255, 'm') + emptySlots(9)), true},
    };
    for (const Case& c : cases) {
        MacroFileContents contents;
        EXPECT_EQ(parseMacroFile(c.bytes, contents), c.valid) << c.what;
    }
    MacroFileContents contents;
    ASSERT_TRUE(parseMacroFile(good, contents));
    EXPECT_EQ(contents.macroDescription[0], "Eins");
    EXPECT_EQ(contents.macroText[0], "ab");
}

TEST_F(MacroTest, ReadingReplacesAllSlotsOrNone) {
    macros.macroText[3] = "alt";
    putMacroDescription(3, "Drei");
    putMacroDescription(4, "Vier");

    // A damaged file: message 50, nothing changed.
    EXPECT_FALSE(readMacroFile(file("kaputt.MAC", fileOf("\x00\x03"
                                                         "neu"s))));
    EXPECT_TRUE(shownMessage(Msg::InvalidMacroFile));
    EXPECT_EQ(macros.macroText[3], "alt");
    // A missing file: its DOS message.
    nextCommand();
    forgetSnapshots();
    EXPECT_FALSE(readMacroFile((folder / "fehlt.MAC").string()));
    EXPECT_TRUE(shownMessage(Msg::FileNotFound));

    // A good one: every slot as the file has it, a long description cut.
    nextCommand();
    const std::string records = emptySlots(3) +
                                "\x00\x03"
                                "neu"s +
                                std::string(1, char(60)) + std::string(60, 'v') + "\x00"s + emptySlots(5);
    ASSERT_TRUE(readMacroFile(file("gut.MAC", fileOf(records))));
    EXPECT_EQ(macros.macroText[3], "neu");
    EXPECT_EQ(macros.macroDescription[3], "");
    EXPECT_EQ(macros.macroDescription[4], std::string(50, 'v'));

    // Too little memory for the descriptions: message 35, nothing changed.
    nextCommand();
    forgetSnapshots();
    leaveHeap(10);
    const std::string wide = "\x28" + std::string(40, 'w') + "\x01z"s + emptySlots(9);
    EXPECT_FALSE(readMacroFile(file("breit.MAC", fileOf(wide))));
    EXPECT_TRUE(shownMessage(Msg::NoMemory));
    EXPECT_EQ(macros.macroText[0], "");
}

TEST_F(MacroTest, WritingLeavesNoTemporaryFileAndRefusesADirectory) {
    macros.macroText[1] = "\0\x3B"s;
    putMacroDescription(1, "Hilfe");
    const std::string path = (folder / "m.MAC").string();
    ASSERT_TRUE(writeMacroFile(path));
    EXPECT_EQ(contents(path), fileOf(emptySlots(1) +
                                     "\x05"
                                     "Hilfe"
                                     "\x02\0\x3B"s +
                                     emptySlots(8)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    // A directory by that name: the answer to the question is yes, the
    // write fails with its message and nothing else appears.
    std::filesystem::create_directory(folder / "d.MAC");
    replies({"j"});
    EXPECT_FALSE(writeMacroFile((folder / "d.MAC").string()));
    EXPECT_TRUE(shownMessage(Msg::AccessDenied));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

TEST_F(MacroTest, KeysWaitingCountAgainstTheRing) {
    // Ten keys wait; 255 copies of a one-byte macro: the 246th finds the
    // ring full, the box empties it, and the nine copies after it stay.
    pushKeys("0123456789");
    pollKeyboard();
    pollKeyboard();
    ASSERT_EQ(keysInRing(), 10);
    macros.macroText[5] = "x";
    playMacro(5, 255);
    EXPECT_TRUE(shownMessage(Msg::KeyBufferFull));
    EXPECT_EQ(keysInRing(), 9);
    EXPECT_EQ(editor.macroKeysPending, 9);
}

TEST_F(MacroTest, TheSlotListChoosesByDigitOrArrowsNeverByLetter) {
    putMacroDescription(2, "Brief");
    struct Case {
        const char* keys;
        int slot;
    };
    const Case cases[] = {
        {"7", 7},
        {"<Dn><Dn><Enter>", 2},
        {"<Up><Enter>", 9},
        {"b<Esc>", NoMacroSlot},
    };
    for (const Case& c : cases) {
        nextCommand();
        replies({keyBytes(c.keys)});
        EXPECT_EQ(chooseMacroSlot(Msg::ArrowsScrollEscAborts), c.slot) << c.keys;
    }
    EXPECT_TRUE(shown(" 2 Brief "));
    EXPECT_TRUE(shown(" 3 frei "));
}

}  // namespace

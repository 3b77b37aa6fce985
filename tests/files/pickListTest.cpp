// The file pick list: choosing with the keys, the display of command 128,
// the empty list, and boxes that fit the screen whatever the names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/messageNumbers.h"
#include "command/messages.h"
#include "files/pickList.h"
#include "tests/support/tempDir.h"
#include "search/strings.h"
#include "tests/support/editorTest.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

struct PickList : EditorTest {
    TempDir dir;

    // The keys (names as in the harness) at the list's waits, one string per
    // wait.
    std::string pick(std::string_view mask, std::vector<std::string> keys, bool choose = true) {
        for (std::string& k : keys) k = keyBytes(k);
        replies(std::move(keys));
        forgetSnapshots();
        const std::string result = pickFile(mask, Msg::EscToLeave, PickKind::Files, choose);
        nextCommand();
        return result;
    }
    // The rows of the screen at the last wait.
    static std::vector<std::string> lastScreen() { return snapshots().back().rows; }
};

TEST_F(PickList, KeysChooseAFile) {
    for (const char* name : {"Anton.txt", "apfel", "Birne.doc", "Mango", "zitrone"}) dir.write(name, "x");
    std::filesystem::create_directory(dir.path + "sub");
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        const char* expected;  // "" for none
    };
    const std::vector<Case> cases = {
        {"Enter takes the first name, sorted without regard to case", {"<Enter>"}, "Anton.txt"},
        {"Down moves on", {"<Dn>", "<Dn>", "<Enter>"}, "Birne.doc"},
        {"Up on the first wraps when all fit", {"<Up>", "<Enter>"}, "zitrone"},
        {"Down on the last wraps when all fit", {"<End>", "<Dn>", "<Enter>"}, "Anton.txt"},
        {"a letter jumps forward to its first name", {"m", "<Enter>"}, "Mango"},
        {"a letter without names goes to the next greater", {"c", "<Enter>"}, "Mango"},
        {"from the end a letter goes back to its first name", {"<End>", "a", "<Enter>"}, "Anton.txt"},
        {"Esc chooses nothing", {"<Dn>", "<Esc>"}, ""},
    };
    for (const Case& c : cases) {
        const std::string result = pick(dir.path + "*.*", c.keys);
        EXPECT_EQ(result, *c.expected ? dir.path + c.expected : std::string()) << c.what;
    }
    // A directory named without a wildcard is listed; a plain name comes
    // back as it is, without a dot added.
    EXPECT_EQ(pick(dir.path.substr(0, dir.path.size() - 1), {"<End>", "<Enter>"}), dir.path + "zitrone");
    EXPECT_EQ(pick(dir.path + "README", {}), dir.path + "README");
}

TEST_F(PickList, ALongListScrollsWithItsHintAndArrows) {
    for (int i = 1; i <= 30; ++i) dir.write("f" + std::string(i < 10 ? "0" : "") + std::to_string(i), "x");
    // Down on the last of 30 stays there; PgDn and PgUp go by 17.
    EXPECT_EQ(pick(dir.path + "*.*", {"<End>", "<Dn>", "<Enter>"}), dir.path + "f30");
    EXPECT_EQ(pick(dir.path + "*.*", {"<PgDn>", "<PgDn>", "<PgUp>", "<Enter>"}), dir.path + "f13");
    pick(dir.path + "*.*", {"<PgDn>", "<Esc>"});
    const std::vector<std::string> rows = lastScreen();
    // 17 rows from row 7; the hint and both arrows in the bottom frame.
    EXPECT_NE(rows[6].find(" f02 "), std::string::npos);
    EXPECT_NE(rows[22].find(" f18 "), std::string::npos);
    const std::string& frame = rows[23];
    const size_t corner = frame.find('\xBC');
    ASSERT_NE(corner, std::string::npos) << frame;
    EXPECT_EQ(frame.substr(corner - 13, 2), "\x18\x19");
    EXPECT_EQ(frame.substr(corner - 13 - messageText(Msg::ScrollArrows).size(), messageText(Msg::ScrollArrows).size()),
              messageText(Msg::ScrollArrows));
}

TEST_F(PickList, BoxesFitTheScreenForLongMasksAndNames) {
    const std::string longName(120, 'n');
    dir.write(longName + ".txt", "x");
    dir.write("kurz", "x");
    const std::string deep = dir.path + std::string(60, 'd') + "/";
    std::filesystem::create_directory(deep);
    for (const std::string& mask : {dir.path + "*.*", deep + std::string(40, '?') + "*"}) {
        pick(mask, {"<Esc>"}, false);
        const std::vector<std::string> rows = lastScreen();
        const size_t left = rows[5].find('\xC9'), right = rows[5].find('\xBB');
        ASSERT_NE(left, std::string::npos) << rows[5];
        ASSERT_NE(right, std::string::npos) << rows[5];
        for (size_t r = 6; r < rows.size() && rows[r].find('\xC8') == std::string::npos; ++r) {
            EXPECT_EQ(rows[r][left], '\xBA') << r;
            EXPECT_EQ(rows[r][right], '\xBA') << r;
        }
    }
    // The long name is shortened with the mark; the short one is whole.
    pick(dir.path + "*.*", {"<Esc>"}, false);
    const std::vector<std::string> rows = lastScreen();
    EXPECT_NE(rows[6].find(" kurz "), std::string::npos) << rows[6];
    EXPECT_NE(rows[7].find(".txt"), std::string::npos) << rows[7];
    EXPECT_NE(rows[7].find(CutMark), std::string::npos) << rows[7];
}

TEST_F(PickList, AnEmptyListWaitsForEsc) {
    EXPECT_EQ(pick(dir.path + "*.xyz", {"<Enter>", "x", "<Esc>"}), "");
    EXPECT_EQ(waits(), 3);
    EXPECT_TRUE(shownMessage(Msg::NoFiles));
    EXPECT_TRUE(shown(messageText(Msg::ToContinue).substr(1)));
}

TEST_F(PickList, TheMaskCommandShowsTheFilesAndRemembersTheMask) {
    dir.write("brief.txt", "x");
    dir.write("notiz.txt", "x");
    dir.write("bild.png", "x");
    replies({keyBytes(dir.path + "*.txt<Enter>"), keyBytes("<Dn>"), keyBytes("<Enter>")});
    setFileMask();
    EXPECT_EQ(pickList.lastMask, dir.path + "*.txt");
    EXPECT_TRUE(shown(" brief.txt "));
    EXPECT_TRUE(shown(" notiz.txt "));
    EXPECT_FALSE(shown("bild.png"));
    EXPECT_TRUE(shownMessage(Msg::EscToLeave));
}

}  // namespace

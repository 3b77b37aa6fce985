/*
 * Drives the choice list from queued keys and checks what it returns, how large its box grows and
 * what it takes from the heap. The key tests go through choose(), which fills a list, lets
 * chooseFromList work off the keys and reads the result from list.current or editor.escPressed.
 * Entries must be set before the list is shown, and the list is empty again once it closes. The
 * other tests call the list directly, because they look at a box that is still open or at entries
 * that are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "menu/choiceList.h"
#include "tests/menu/menuFixture.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "screen/video.h"

using namespace meridox;

namespace {

using ChoiceListTest = MenuFixture;

// Entry i carries the digit i, so with 0 as the first number a digit key and the entry it chooses
// agree.
std::vector<std::string> digitEntries() {
    std::vector<std::string> e;
    for (int i = 0; i <= 9; ++i) e.push_back(" Eintrag " + std::to_string(i));
    return e;
}

// Chooses from a fresh list with these keys; returns the choice (or -1
// after Esc).
int choose(std::vector<std::string> entries, int first, std::string_view keys, const KeySet& extra,
           bool hotLetters = false, int start = 0) {
    ChoiceList list;
    list.left = 20;
    list.top = 5;
    list.current = start;
    list.titleMessage = Msg::HelpTopicsTitle;
    list.hintMessage = Msg::ArrowsScrollEscAborts;
    list.extraKeys = extra;
    list.hotLetters = hotLetters;
    EXPECT_TRUE(setChoiceEntries(list, std::move(entries), first));
    EditorTest::replyKeys({keys});
    chooseFromList(list);
    EXPECT_TRUE(list.entries.empty());
    if (editor.escPressed) return -1;
    return list.current;
}

}  // namespace

TEST_F(ChoiceListTest, KeysChooseAnEntry) {
    struct Case {
        const char* what;
        std::string keys;
        bool digits;
        bool hotLetters;
        int expected;
    };
    const std::vector<Case> cases = {
        {"Enter takes the first entry", "<Enter>", false, false, 0},
        {"a digit selects its entry", "7", true, false, 7},
        {"digits are ignored with the standard keys", "7<Dn><Enter>", false, false, 1},
        {"Up from the first wraps to the last", "<Up><Enter>", false, false, 9},
        {"Down from the last wraps to the first", "<Up><Dn><Dn><Enter>", false, false, 1},
        {"Ctrl-E and Ctrl-X move too", "^X^X^X^E<Enter>", false, false, 2},
        {"Esc leaves without a choice", "<Dn><Esc>", true, false, -1},
    };
    for (const Case& c : cases) {
        editor.escPressed = false;
        const KeySet keys = c.digits ? choiceKeysWithDigits() : StandardChoiceKeys;
        EXPECT_EQ(choose(digitEntries(), 0, c.keys, keys, c.hotLetters), c.expected) << c.what;
    }
}

TEST_F(ChoiceListTest, HotLettersSelectTheFirstEntryWithThatLetter) {
    const std::vector<std::string> entries = {std::string(" Anhängen"_cp), std::string(" Überschreiben"_cp),
                                              "  anders"};
    EXPECT_EQ(choose(entries, 1, "a", StandardChoiceKeys, true), 1);
    // The list starts with current 0 although its entries number from 1; the bar still goes 1, 2,
    // 3, and X, which begins no entry, leaves it there.
    EXPECT_EQ(choose(entries, 1, "<Dn><Dn>X<Enter>", StandardChoiceKeys, true), 3);
    // Without hot letters a letter is no key of the list.
    EXPECT_EQ(choose(entries, 1, "a<Dn><Enter>", StandardChoiceKeys, false), 2);
}

TEST_F(ChoiceListTest, BoxFitsTheLongestText) {
    ChoiceList list;
    list.left = 20;
    list.top = 5;
    list.titleMessage = Msg::HelpTopicsTitle;  // " Hilfe-Themen " is shorter than the longest entry
    list.hintMessage = Msg::ArrowsScrollEscAborts;
    ASSERT_TRUE(setChoiceEntries(list, {" kurz", std::string(" ein längerer Eintrag"_cp)}, 1));
    // Only one wait gets keys; the next one throws, which leaves the open box on the screen for
    // the checks below.
    replyKeys({"<Dn>"});
    EXPECT_THROW(chooseFromList(list), OutOfReplies);
    // The longest entry takes 21 columns with its leading blank, so right is 44 and 23 columns lie
    // between 20 and 44.
    EXPECT_EQ(list.right, 20 + 21 + 3);
    EXPECT_EQ(list.bottom, 5 + 1 + 2);
    EXPECT_EQ(row(7).substr(20, 23), "  ein längerer Eintrag "_cp);
    EXPECT_EQ(attributeAt(7, 22), video.activeColours[ColourMenuChoice]);
    EXPECT_EQ(attributeAt(6, 22), video.activeColours[ColourMenuText]);
    EXPECT_NE(row(1).find("Pfeiltasten = blättern"_cp), std::string::npos);
}

TEST_F(ChoiceListTest, EntriesCountAgainstTheHeapAndAreGivenBack) {
    const uint64_t used = heapUsed();
    {
        ChoiceList list;
        ASSERT_TRUE(setChoiceEntries(list, digitEntries(), 0));
        EXPECT_GT(heapUsed(), used);
    }
    EXPECT_EQ(heapUsed(), used);
    // The ten texts hold just 100 characters, yet 1000 more bytes are not enough for them.
    heapSetLimit(heapUsed() + 1000);
    ChoiceList list;
    replyKeys({"<Esc>"});
    EXPECT_FALSE(setChoiceEntries(list, digitEntries(), 0));
    EXPECT_TRUE(shown("Zu wenig Speicher frei"));
    EXPECT_TRUE(list.entries.empty());
}

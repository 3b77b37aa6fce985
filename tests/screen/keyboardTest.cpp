/*
 * Follows keys from the headless console through pollKeyboard into the ring and out again by
 * takeKey, readKey or readChoice. On the way a poll may detect the abort key or record a macro,
 * and keys pushed to the front are counted in editor.macroKeysPending. The tests work on the
 * shared editor, macros and keyboard state, so the table loops call start(25) before each case.
 * replies() scripts what is typed once the code waits for a key, and snapshots() holds the screen
 * at those waits.
 */
#include <gtest/gtest.h>

#include <string>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "macro/macroSlots.h"
#include "platform/headless/headless.h"
#include "screen/keyboard.h"
#include "tests/screen/screenTesting.h"

using namespace meridox;

namespace {

using KeyboardTest = ScreenTest;

// Goes through takeKey, so it also counts down the pending pushed keys. An extended key comes out
// as two bytes, 0 and the scan code.
std::string takeAll() {
    std::string out;
    while (!ringEmpty()) out.push_back(char(takeKey()));
    return out;
}

// A poll moves six bytes at most, so filling the ring's 255 places takes 43 polls; a hundred are
// ample for it.
void pollUntilQuiet() {
    for (int i = 0; i < 100; ++i) pollKeyboard();
}

TEST_F(KeyboardTest, PollMovesAtMostSixBytes) {
    pushKeys("abcdefghij");
    EXPECT_TRUE(pollKeyboard());
    EXPECT_EQ(keysInRing(), 6);
    EXPECT_EQ(headlessKeysLeft(), 4u);
    EXPECT_EQ(takeAll(), "abcdef");
}

TEST_F(KeyboardTest, FullRingLeavesKeysInTheConsoleAndRefusesPushedOnes) {
    pushKeys(std::string(300, 'x'));
    pollUntilQuiet();
    EXPECT_EQ(keysInRing(), 255);
    EXPECT_EQ(headlessKeysLeft(), 45u);

    // The refused push opens a message box, which waits until this Esc closes it.
    replies({"\x1b"});
    EXPECT_FALSE(pushKeyFront('a'));
    ASSERT_FALSE(snapshots().empty());
    EXPECT_TRUE(snapshots().back().contains(" Tastaturpuffer voll- "));
    EXPECT_TRUE(editor.commandFailed);
}

TEST_F(KeyboardTest, PushedKeysComeFirstInTheirOrder) {
    pushKeys("x");
    pollKeyboard();
    // The string is pushed from its last character to its first, so that "a" ends up in front of
    // "b" and both before the polled "x".
    EXPECT_EQ(pushKeysFront("ab"), 2);
    EXPECT_EQ(editor.macroKeysPending, 2);
    EXPECT_EQ(takeKey(), 'a');
    EXPECT_EQ(editor.macroKeysPending, 1);
    EXPECT_EQ(takeKey(), 'b');
    EXPECT_EQ(takeKey(), 'x');
    EXPECT_EQ(editor.macroKeysPending, 0);
}

TEST_F(KeyboardTest, PendingCountHoldsOnlyThePushedKeysThatStayed) {
    pushKeys(std::string(254, 'x'));
    pollUntilQuiet();
    ASSERT_EQ(keysInRing(), 254);
    // "c" fits, "b" finds the ring full (the message box empties it), "a"
    // fits again.
    replies({"\x1b"});
    // Two keys were accepted, "c" and "a", but "c" was lost when the message box emptied the ring.
    // The result is therefore 2 while the pending count is 1.
    EXPECT_EQ(pushKeysFront("abc"), 2);
    EXPECT_EQ(keysInRing(), 1);
    EXPECT_EQ(editor.macroKeysPending, 1);
    EXPECT_EQ(takeAll(), "a");
    EXPECT_EQ(editor.macroKeysPending, 0);
}

TEST_F(KeyboardTest, KeyWaitingIsSilentWhileARedrawMustFinish) {
    pushKeys("k");
    pollKeyboard();
    // The key stays in the ring all the while; only the answer of keyWaiting changes with this
    // flag.
    editor.redrawMayBeInterrupted = false;
    EXPECT_FALSE(keyWaiting());
    editor.redrawMayBeInterrupted = true;
    EXPECT_TRUE(keyWaiting());
}

TEST_F(KeyboardTest, AbortKeyCountsOnlyAsTheFirstByteOfAKey) {
    // The cases below type 15h literally and would prove nothing if another key were bound to
    // abort.
    ASSERT_EQ(abortKey(), 0x15);
    struct Case {
        const char* name;
        std::string typed;
        bool longOperation;
        int macroKeys;
        bool aborted;
        std::string ring;
    } cases[] = {
        {"during a long operation", "\x15", true, 0, true, ""},
        {"during macro keys", "\x15", false, 1, true, ""},
        {"an ordinary key otherwise", "\x15", false, 0, false, "\x15"},
        {"Alt-Y is a key", bytes("\x00\x15"), true, 0, false, bytes("\x00\x15")},
        // The message box discards the keys typed ahead.
        {"after Alt-Y", bytes("\x00\x15\x15"), true, 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(25);
        editor.longOperation = c.longOperation;
        editor.macroKeysPending = c.macroKeys;
        pushKeys(c.typed);
        // Closes the abort message; cases that do not abort leave it unused.
        replies({"\x1b"});
        pollKeyboard();
        EXPECT_EQ(editor.escPressed, c.aborted);
        EXPECT_EQ(!snapshots().empty() && snapshots().back().contains(" Befehl abgebrochen- "), c.aborted);
        EXPECT_EQ(takeAll(), c.ring);
        EXPECT_FALSE(keyboard.abortShowing);
    }
}

TEST_F(KeyboardTest, ScanCodeStateSurvivesAFullRing) {
    // The 00h of Alt-Y is the ring's last free byte; its scan code comes in
    // a later poll and must still not count as the abort key.
    pushKeys(std::string(254, 'x') + bytes("\x00\x15"));
    // Without this 15h would be an ordinary key anyway, and the test could not tell whether the
    // state was kept.
    editor.longOperation = true;
    pollUntilQuiet();
    EXPECT_EQ(keysInRing(), 255);
    // Makes room, so that the next poll can fetch the 15h still waiting in the console.
    takeAll();
    pollKeyboard();
    EXPECT_FALSE(editor.escPressed);
    EXPECT_EQ(takeAll(), "\x15");
}

TEST_F(KeyboardTest, RecordingStopsByItselfAndNeverPassesAMacrosLength) {
    editor.macroRecording = true;
    // "a" brings the text to 253 bytes, which leaves just the two that the recording key needs.
    // "b" no longer fits, so recording ends with that key's bytes at 255; both typed keys still
    // reach the ring.
    macros.macroText[0] = std::string(252, 'm');
    pushKeys("ab");
    pollKeyboard();
    EXPECT_FALSE(editor.macroRecording);
    EXPECT_EQ(macros.macroText[0], std::string(252, 'm') + "a" + recordKeys1());
    EXPECT_EQ(macros.macroText[0].size(), 255u);
    EXPECT_EQ(takeAll(), "ab");
}

TEST_F(KeyboardTest, ExtendedKeysAreRecordedWholeOrNotAtAll) {
    struct Case {
        const char* what;
        size_t recorded;     // bytes in slot 0 before
        bool scanCodeFirst;  // the 0 came into the ring before recording began
        std::string typed;
        std::string added;  // what slot 0 gains
        bool stillRecording;
    };
    // Two bytes stay reserved for the recording key. At 251 an extended key makes 253 and fits; at
    // 252 it would make 254, and 256 with the recording key, so recording ends first at 254.
    const Case cases[] = {
        {"an extended key with room for both bytes", 251, false, bytes("\x00\x3B"), bytes("\x00\x3B"), true},
        {"no room for the scan code: the recording ends before the key", 252, false, bytes("\x00\x3B"), "\x0A\x14",
         false},
        {"a plain key at 252 still fits", 252, false, "a", "a", true},
        {"a scan code whose 0 was not recorded is dropped", 10, true,
         bytes("\x3B"
               "b"),
         "b", true},
    };
    for (const Case& c : cases) {
        start(25);
        // Polled before recording is switched on, so the 0 is in the ring but not in the macro,
        // and the scan code that follows has to be left out too.
        if (c.scanCodeFirst) {
            pushKeys(bytes("\x00"));
            pollKeyboard();
        }
        editor.macroRecording = true;
        macros.macroText[0] = std::string(c.recorded, 'm');
        pushKeys(c.typed);
        pollUntilQuiet();
        EXPECT_EQ(macros.macroText[0], std::string(c.recorded, 'm') + c.added) << c.what;
        EXPECT_EQ(editor.macroRecording, c.stillRecording) << c.what;
    }
}

TEST_F(KeyboardTest, ALongRecordBindingIsCutAtTheMacroLength) {
    // Command 84 bound to four keys at the head of the table.
    KeyAreaPatch patch;
    // An entry is the number of key bytes, the key bytes and the command.
    const uint8_t head[] = {4, 0x0A, 0x14, 0x0A, 0x14, 84};
    patch.insertAtHead(head);
    ASSERT_EQ(recordKeys1().size(), 4u);

    editor.macroRecording = true;
    macros.macroText[0] = std::string(253, 'm');
    pushKeys("z");
    pollKeyboard();
    EXPECT_FALSE(editor.macroRecording);
    EXPECT_EQ(macros.macroText[0].size(), 255u);
    // Of the four bound bytes only two fit between 253 and 255; the typed "z" is not recorded.
    EXPECT_EQ(macros.macroText[0].substr(253), "\x0A\x14");
}

TEST_F(KeyboardTest, ReadChoiceTranslatesExtendedKeys) {
    struct Case {
        std::string typed;
        KeySet allowed;
        uint8_t result;
    } cases[] = {
        {bytes("\x00\x3B"), {0x0A}, 0x0A},
        {bytes("\x00\x3C"
               "\x00\x48"),
         {0x05},
         0x05},
        {bytes("\x00\x3C"), {0x00}, 0x00},
        {"qy", {'Y'}, 'Y'},
        {bytes("\x00\x50"), {0x18}, 0x18},
    };
    // An extended key is matched by its translated code: 3Bh becomes 0Ah, 48h becomes 05h and 50h
    // becomes 18h. Keys outside the set are skipped, as 3Ch is before 48h, and "y" matches an
    // allowed "Y".
    for (const Case& c : cases) {
        start(25);
        pushKeys(c.typed);
        EXPECT_EQ(readChoice(c.allowed), c.result);
    }
    start(25);
    // With an escape already pending the answer is 0 at once; no key is supplied here.
    editor.escPressed = true;
    EXPECT_EQ(readChoice({'A'}), 0);
}

TEST_F(KeyboardTest, WaitingSleepsUntilAKeyArrives) {
    replies({"w"});
    EXPECT_EQ(readKey(), 'w');
    EXPECT_EQ(snapshots().size(), 1u);  // one sleep in the machine's wait
    // With no replies left the wait throws instead of hanging the test.
    replies({});
    EXPECT_THROW(readKey(), OutOfReplies);
}

TEST_F(KeyboardTest, FlushEmptiesRingAndPendingCount) {
    pushKeysFront("abc");
    flushKeys();
    EXPECT_TRUE(ringEmpty());
    EXPECT_EQ(editor.macroKeysPending, 0);
}

}  // namespace

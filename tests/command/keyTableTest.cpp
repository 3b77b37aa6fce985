/*
 * Checks the table that turns typed keys into commands, both as delivered and rewritten by hand.
 * The table is a row of entries in a fixed area of 1024 bytes, each a key count, the keys and a
 * command byte, ended by a count of zero. Keys are appended one at a time to a shared sequence,
 * which is matched against the table after each one, so tests that type several sequences reset it
 * in between. The same bytes are also turned into the key names and widths shown on the screen.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "command/editorState.h"
#include "command/keyNames.h"
#include "command/keyPrefix.h"
#include "command/keyTable.h"
#include "platform/headless/headless.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "tests/screen/screenTesting.h"

using namespace meridox;

namespace {

using KeyTableTest = ScreenTest;

constexpr uint8_t OpenWindowByte = commandByte(Command::OpenWindow);
constexpr uint8_t AbortKeyByte = commandByte(Command::AbortKey);

// Totals of one pass over the table. An entry with neither one nor two keys would count in entries
// alone, so the three numbers together show that there are no others.
struct Walk {
    int entries = 0, oneKey = 0, twoKeys = 0, bytesUsed = 0;
    std::vector<int> commands;
};

Walk walkDefaultTable() {
    Walk w;
    const uint8_t* area = keyEntryArea();
    int at = 0;
    // Nothing but a zero count ends this loop, so it suits the delivered table and not the damaged
    // ones further down.
    while (area[at] != 0) {
        const int n = area[at];
        ++w.entries;
        if (n == 1) ++w.oneKey;
        if (n == 2) ++w.twoKeys;
        // The command stands behind the n keys, and n + 2 bytes lead to the next count.
        w.commands.push_back(area[at + n + 1]);
        at += n + 2;
    }
    w.bytesUsed = at;
    return w;
}

TEST_F(KeyTableTest, AreaHasTheInstallationLayout) {
    const auto& a = keyBindingArea;
    EXPECT_EQ(a[0], 26);
    EXPECT_EQ(std::string(a.begin() + 1, a.begin() + 27), "KEYBOARD INSTALLATION AREA");
    EXPECT_EQ(a[27] | (a[28] << 8), 1024);
    EXPECT_EQ(keyEntryArea(), a.data() + 29);

    const Walk w = walkDefaultTable();
    EXPECT_EQ(w.entries, 173);
    EXPECT_EQ(w.oneKey, 23);
    EXPECT_EQ(w.twoKeys, 150);
    // 23 entries of three bytes and 150 of four make 69 + 600 = 669, which is also the offset of
    // the zero that ends the table.
    EXPECT_EQ(w.bytesUsed, 669);
    // Equal neighbours are allowed, since a command may have several bindings.
    EXPECT_TRUE(std::is_sorted(w.commands.begin(), w.commands.end()));
    for (int i = 669; i < 1024; ++i) ASSERT_EQ(keyEntryArea()[i], 0) << i;
    EXPECT_TRUE(keyTableValid());
}

TEST_F(KeyTableTest, BindingLookupAndDerivedKeys) {
    // The second argument picks among the bindings of one command, counted from 0 in table order;
    // a number beyond the last gives an empty string. Bindings with a 00h go through bytes(),
    // because a plain literal would end at the zero.
    EXPECT_EQ(bindingOf(Command::SaveText, 0), "\x0B\x13");
    EXPECT_EQ(bindingOf(Command::SaveText, 1), bytes("\x00\x3C"));
    EXPECT_EQ(bindingOf(Command::ScrollUp, 0), "\x17");
    EXPECT_EQ(bindingOf(Command::ScrollUp, 1), "");
    EXPECT_EQ(bindingOf(Command::LoadMacroFile, 0), "");
    EXPECT_EQ(bindingOf(Command::DeleteCharLeft, 1), "\x7F");
    EXPECT_EQ(bindingOf(Command::HelpMenu, 0), bytes("\x00\x3B"));

    EXPECT_EQ(abortKey(), 0x15);
    // The menu command has one binding, 00h 44h for F10, so the second text is empty.
    EXPECT_EQ(menuKeys1(), bytes("\x00\x44"));
    EXPECT_EQ(menuKeys2(), "");
    EXPECT_EQ(recordKeys1(), "\x0A\x14");
    EXPECT_EQ(openWindowKeys(), "\x0F\x01");
    EXPECT_EQ(literalKeyText(), "^P");
}

TEST_F(KeyTableTest, AbortKeyFallsBackToCtrlU) {
    KeyAreaPatch patch;
    const uint8_t table[] = {2, 0x0F, 0x01, OpenWindowByte, 1, 0x03, AbortKeyByte};
    patch.replace(table);
    EXPECT_EQ(abortKey(), 0x03);
    const uint8_t without[] = {2, 0x0F, 0x01, OpenWindowByte};
    // With no entry for it the abort key is still 15h, so there is a way to abort under every
    // table. The menu keys have no such fallback and come back empty.
    patch.replace(without);
    EXPECT_EQ(abortKey(), 0x15);
    EXPECT_EQ(menuKeys1(), "");
}

struct MatchCase {
    const char* name;
    std::string typed;  // appended one by one, matching after each
    // One result for each byte typed, so the length must equal that of typed.
    std::vector<KeyMatch> results;
    Command command;  // of the last complete match
};

TEST_F(KeyTableTest, SequencesMatchCompletelyAsPrefixOrNotAtAll) {
    using enum KeyMatch;
    // Function keys are two bytes, 00h and a scan code, which makes 00h alone a prefix. After
    // another first key, r and R are both folded to 12h, but the digit 5 is left alone. The scan
    // code 73h is also the letter s; folded to 13h it would no longer find WordLeft.
    const MatchCase cases[] = {
        {"Ctrl-Q Ctrl-R", "\x11\x12", {Prefix, Complete}, Command::TextBegin},
        {"Ctrl-Q r", "\x11r", {Prefix, Complete}, Command::TextBegin},
        {"Ctrl-Q R", "\x11R", {Prefix, Complete}, Command::TextBegin},
        {"Ctrl-K 5",
         "\x0B"
         "5",
         {Prefix, Complete},
         Command::SetMarker5},
        {"Ctrl-K Esc", "\x0B\x1B", {Prefix, None}, Command::NoChoice},
        {"Esc", "\x1B", {None}, Command::NoChoice},
        {"Ctrl-J alone", "\x0A", {Prefix}, Command::NoChoice},
        {"F1", bytes("\x00\x3B"), {Prefix, Complete}, Command::HelpMenu},
        {"F11 is unbound", bytes("\x00\x85"), {Prefix, None}, Command::NoChoice},
        {"scan code never folded", bytes("\x00\x73"), {Prefix, Complete}, Command::WordLeft},
        {"Ctrl-Backspace", "\x7F", {Complete}, Command::DeleteCharLeft},
        {"Ctrl-U", "\x15", {Complete}, Command::AbortKey},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The sequence outlives a case, and leftover keys would stand in front of the new ones.
        resetKeySequenceState();
        Command command = Command::NoChoice;
        for (size_t i = 0; i < c.typed.size(); ++i) {
            appendKey(uint8_t(c.typed[i]));
            EXPECT_EQ(matchKeySequence(command), c.results[i]) << "after key " << i;
        }
        // After a prefix or a miss the command is not looked at; it counts only with a complete
        // match.
        if (c.results.back() == KeyMatch::Complete) {
            EXPECT_EQ(command, c.command);
        }
    }
}

TEST_F(KeyTableTest, SecondKeysAreNormalisedButScanCodesAreNot) {
    appendKey(0x0B);
    // The letter q, 71h, becomes 11h, the same as Ctrl-Q, so Ctrl may be held or released for the
    // second key.
    appendKey('q');
    EXPECT_EQ(currentKeySequence(), "\x0B\x11");
    resetKeySequenceState();
    appendKey(0x00);
    appendKey('q');  // 71h, the scan code of AltF10
    EXPECT_EQ(currentKeySequence(), bytes("\x00q"));
    resetKeySequenceState();
    appendKey(0x0B);
    // A character that is no letter has no control form here and stays 25h.
    appendKey('%');
    EXPECT_EQ(currentKeySequence(), "\x0B%");
}

TEST_F(KeyTableTest, SequenceNeverGrowsPastFourBytes) {
    // Keys beyond the fourth are dropped. Four is also the largest key count an entry may have, so
    // more could not match.
    for (int i = 0; i < 10; ++i) appendKey(0x0B);
    EXPECT_EQ(keySequenceLength(), 4);
    Command command = Command::NoChoice;
    EXPECT_EQ(matchKeySequence(command), KeyMatch::None);
}

TEST_F(KeyTableTest, ShorterEntryIsNoPrefixOfLongerKeys) {
    KeyAreaPatch patch;
    // The one-key entry comes first and agrees with the first key typed. It must neither match the
    // longer sequence 0Bh 02h nor stop the search before the entry behind it. With 0Bh 03h neither
    // entry fits.
    const uint8_t table[] = {1,
                             0x0B,
                             commandByte(Command::PlayScratchMacro5),
                             2,
                             0x0B,
                             0x02,
                             commandByte(Command::MarkBlockBegin),
                             2,
                             0x0F,
                             0x01,
                             OpenWindowByte};
    patch.replace(table);
    appendKey(0x0B);
    appendKey(0x02);
    Command command = Command::NoChoice;
    EXPECT_EQ(matchKeySequence(command), KeyMatch::Complete);
    EXPECT_EQ(command, Command::MarkBlockBegin);
    resetKeySequenceState();
    appendKey(0x0B);
    appendKey(0x03);
    EXPECT_EQ(matchKeySequence(command), KeyMatch::None);
}

struct BrokenTable {
    const char* name;
    std::vector<uint8_t> bytes;  // from the start of the entry area
};

TEST_F(KeyTableTest, RewrittenTablesAreCheckedAndWalkedWithinTheArea) {
    // 256 entries of four bytes fill the 1024 exactly, leaving no byte for the closing zero.
    std::vector<uint8_t> full;
    while (full.size() + 4 <= 1024) full.insert(full.end(), {2, 0x0F, 0x01, OpenWindowByte});
    std::vector<uint8_t> overhang(1024, 0);
    // 340 entries of three bytes are well formed and lead the walk to offset 1020, where the bad
    // one begins.
    for (size_t i = 0; i < 1020; i += 3) {
        overhang[i] = 1;
        overhang[i + 1] = 0x05;
        overhang[i + 2] = commandByte(Command::LineUp);
    }
    overhang[1020] = 4;  // four keys and a command byte need six bytes; four are left
    overhang[1021] = 0x0F;
    overhang[1022] = 0x01;
    overhang[1023] = 0x0F;
    const BrokenTable cases[] = {
        {"five keys", {5, 1, 2, 3, 4, 5, OpenWindowByte}},
        {"key count 255", {2, 0x0F, 0x01, OpenWindowByte, 255, 1}},
        {"no room for the end entry", full},
        {"last entry runs past the area", overhang},
    };
    for (const BrokenTable& c : cases) {
        SCOPED_TRACE(c.name);
        KeyAreaPatch patch;
        patch.replace(c.bytes);
        // A tail of threes reads as entries of five bytes, three keys and command 3, so the walk
        // meets no zero there that would end it early. The two tables of full size have no tail.
        if (c.bytes.size() < 1024) {
            // Fill the rest with a byte that would look like entries.
            std::fill(patch.entries() + c.bytes.size(), patch.entries() + 1024, uint8_t(3));
        }
        EXPECT_FALSE(keyTableValid());
        // Every walk stops inside the area, whatever follows.
        for (int number = 0; number < 256; ++number) bindingOf(Command(number), 1);
        resetKeySequenceState();
        appendKey(0x0F);
        appendKey(0x01);
        Command command = Command::NoChoice;
        matchKeySequence(command);
    }
}

TEST_F(KeyTableTest, TableWithoutOpenWindowIsStillValid) {
    KeyAreaPatch patch;
    const uint8_t table[] = {1, 0x15, AbortKeyByte};
    patch.replace(table);
    // Validity concerns the form of the entries. Whether a window can be opened has to be asked
    // separately, through the empty result of openWindowKeys.
    EXPECT_TRUE(keyTableValid());
    EXPECT_EQ(openWindowKeys(), "");
}

TEST_F(KeyTableTest, PrefixShowsOnlyWithAnEmptyRing) {
    appendKey(0x0B);
    showKeyPrefix();
    EXPECT_EQ(messageLineState.messageLine.substr(0, 3), "^K ");
    EXPECT_EQ(row(1).substr(0, 3), "^K ");

    // The reset also takes the prefix off the message line and asks for the screen and cursor to
    // be drawn again.
    resetKeySequence();
    EXPECT_EQ(messageLineState.messageLine, std::string(80, ' '));
    EXPECT_TRUE(editor.screenDirty && editor.cursorDirty);

    // With a key already waiting the sequence goes on at once, so the message line stays blank and
    // does not flicker.
    pushKeysFront("x");
    appendKey(0x0A);
    showKeyPrefix();
    EXPECT_EQ(messageLineState.messageLine, std::string(80, ' '));
}

TEST_F(KeyTableTest, DisplayForms) {
    struct Case {
        std::string sequence;
        std::vector<std::string> pieces;
        std::vector<bool> bracketed;
    } cases[] = {
        {bytes("\x00\x3B"), {"<F1>"}, {true}},
        {bytes("\x00\x85"), {"<?>"}, {true}},
        {bytes("\x00"), {"<Null>"}, {true}},
        {"\x0D\x1B\x7F", {"<Enter>", "<Esc>", "<CtrlBks>"}, {true, true, true}},
        {"a~", {"a", "~"}, {false, false}},
        {"\x0B\x01", {"<CtrlK>", "<CtrlA>"}, {true, true}},
        {"\x80\xFF", {"<#128>", "<#255>"}, {true, true}},
        {bytes("\x00\x03\x00\x29"), {"<Ctrl@>", "<Alt`>"}, {true, true}},
    };
    for (const Case& c : cases) {
        // Each call moves the index past what it has shown: two bytes for 00h with a scan code,
        // otherwise one. A 00h at the end has no scan code and is shown as "<Null>"; at the end of
        // the case the index must stand behind the last byte.
        size_t index = 0;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const KeyText piece = keyDisplayText(c.sequence, index);
            EXPECT_EQ(piece.text, c.pieces[i]);
            EXPECT_EQ(piece.bracketed, c.bracketed[i]);
        }
        EXPECT_EQ(index, c.sequence.size());
    }

    EXPECT_EQ(keySequenceDisplay(bytes("\x0B\x00\x44")), "<CtrlK><F10>");
    EXPECT_EQ(compactKeyText("\x0B\x11"), "^K^Q");
    // In the compact form a function key shrinks to a single "+", whichever key it is.
    EXPECT_EQ(compactKeyText(bytes("\x00\x3B"
                                   "x")),
              "+x");
    // 100 control keys would take 200 characters; the text is cut to the 80 of a row.
    EXPECT_EQ(compactKeyText(std::string(100, '\x0B')).size(), 80u);

    // While printer codes are edited, 00h is a byte of its own.
    keySequence.keyCodeMode = false;
    size_t index = 0;
    EXPECT_EQ(keyDisplayText(bytes("\x00\x3B"), index).text, "<Null>");
    EXPECT_EQ(keyDisplayText(bytes("\x00\x3B"), index).text, ";");
}

TEST_F(KeyTableTest, KeyNamesAndWidths) {
    // Scan codes without a name give "<?>", up to 223. From 224 on the code stands for a
    // character: F5h less E0h is 15h and FFh gives 1Fh, while E0h itself, which would give 0,
    // stands for 7Fh.
    const std::map<int, std::string> names = {
        {1, "<AltEsc>"},
        {15, "<ShiftTab>"},
        {21, "<AltY>"},
        {59, "<F1>"},
        {68, "<F10>"},
        {75, "<Lft>"},
        {84, "<ShiftF1>"},
        {103, "<CtrlF10>"},
        {113, "<AltF10>"},
        {119, "<CtrlHome>"},
        {120, "<Alt1>"},
        {129, "<Alt0>"},
        {132, "<CtrlPgUp>"},
        {165, "<AltTab>"},
        {193, "<Ctrl9>"},
        {0, "<?>"},
        {2, "<?>"},
        {133, "<?>"},
        {223, "<?>"},
        // a character typed as text on a control byte: its character
        {0xF5, "<\x15>"},
        {0xE0, "<\x7F>"},
        {0xFF, "<\x1F>"},
    };
    for (const auto& [code, name] : names) EXPECT_EQ(keyNameOf(uint8_t(code)), name) << code;

    // A width is the length of the shown text with its brackets: "<Enter>" is 7, "<CtrlBks>" 9,
    // "<#200>" 6. Scan codes have a table of their own, as 59 is ";" as a byte but "<F1>", 4 wide,
    // behind a 00h; an unnamed one takes the 3 of "<?>".
    const KeyDisplayWidths w = keyDisplayWidths();
    EXPECT_EQ(w.byteWidths['a'], 1);
    EXPECT_EQ(w.byteWidths[13], 7);
    EXPECT_EQ(w.byteWidths[1], 7);
    EXPECT_EQ(w.byteWidths[27], 5);
    EXPECT_EQ(w.byteWidths[127], 9);
    EXPECT_EQ(w.byteWidths[0], 6);
    EXPECT_EQ(w.byteWidths[200], 6);
    EXPECT_EQ(w.scanWidths[59], 4);
    EXPECT_EQ(w.scanWidths[84], 9);
    EXPECT_EQ(w.scanWidths[0], 3);
}

}  // namespace

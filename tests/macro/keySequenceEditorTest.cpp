// The key sequence editor: what keys do to the string in either mode, where
// the names stand in the box, and the box itself on the screen.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "command/editorState.h"
#include "command/keyNames.h"
#include "command/keyTable.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "config/settings.h"
#include "macro/keySequenceEditing.h"
#include "macro/keySequenceEditor.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/keyCodes.h"
#include "screen/video.h"
#include "tests/support/editorTest.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// The macro box of command 150.
constexpr KeyBox MacroBox = {5, 15, 75, 25};

std::string hex(std::string_view s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        out += digits[uint8_t(c) >> 4];
        out += digits[uint8_t(c) & 15];
        out += ' ';
    }
    return out;
}

// Key names as the harness takes them, as key presses.
std::vector<KeyPress> pressesOf(std::string_view names) {
    const std::string bytes = keyBytes(names);
    std::vector<KeyPress> presses;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0' && i + 1 < bytes.size()) {
            KeyPress p{true, uint8_t(bytes[++i])};
            // A character key: its three bytes are its character.
            if (p.code == ScanCharacter && i + CharacterPayloadBytes < bytes.size()) {
                p.character = characterOfPayload(reinterpret_cast<const uint8_t*>(bytes.data()) + i + 1);
                i += CharacterPayloadBytes;
            }
            presses.push_back(p);
        } else {
            presses.push_back({false, uint8_t(bytes[i])});
        }
    }
    return presses;
}

struct Outcome {
    std::string text;
    size_t current = 0;
    EditStep step = EditStep::Going;
};

Outcome edit(std::string_view start, std::string_view keys, bool literal, int maxLength = 255, bool keyCodeMode = true,
             KeyBox box = MacroBox) {
    KeySequenceEdit e;
    startKeySequenceEdit(e, start, box, maxLength, keyCodeMode, keyDisplayWidths());
    Outcome out;
    for (const KeyPress& p : pressesOf(keys)) {
        out.step = applyKeyPress(e, p, literal);
        if (out.step != EditStep::Going) break;
    }
    out.text = e.text;
    out.current = e.current;
    return out;
}

TEST(KeySequenceEditing, KeysChangeTheString) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string start;
        std::string keys;
        bool literal;
        std::string text;
        size_t current;
        EditStep step = EditStep::Going;
        int maxLength = 255;
        bool keyCodeMode = true;
    };
    const std::string full(254, 'x');
    const std::vector<Case> cases = {
        {"literal: Enter, Esc and F1 are inserted", "", "<Enter><Esc><F1>", true, "\r\x1b\0\x3B"s, 3},
        {"literal: the cursor keys are inserted", "ab", "<Lft><Del><Bks>", true,
         "\0\x4B\0\x53\x08"s
         "ab",
         3},
        {"command: Enter keeps the string", "ab", "<Rgt><Rgt><Bks>c<Enter>", false, "ac", 2, EditStep::Accepted},
        {"command: Esc puts the string back", "ab", "<CtrlBks>xy<Esc>", false, "ab", 2, EditStep::Cancelled},
        {"other keys are inserted at the cursor", "ab", "<Rgt>^K<F2>", false,
         "a\x0B\0\x3C"s
         "b",
         3},
        {"Backspace on the first key does nothing", "ab", "<Bks>", false, "ab", 0},
        {"Backspace deletes the key before the cursor",
         "a\0\x3B"
         "b"s,
         "<Rgt><Rgt><Bks>", false, "ab", 1},
        {"Ctrl-Backspace empties the string", "abc", "<Rgt><Rgt><CtrlBks>", false, "", 0},
        {"Right stops behind the last key", "a\0\x3B"s, "<Rgt><Rgt><Rgt><Rgt>", false, "a\0\x3B"s, 2},
        {"Left steps over an extended key", "a\0\x3B"s, "<Rgt><Rgt><Lft><Lft>x", false, "xa\0\x3B"s, 1},
        {"Del removes an extended key whole",
         "\0\x3B"
         "a"s,
         "<Del>", false, "a", 0},
        {"Del behind the last key does nothing", "ab", "<Rgt><Rgt><Del>", false, "ab", 2},
        {"overwrite replaces the key at the cursor",
         "\0\x3B"
         "a"s,
         "<Ins>xy", false, "xy", 2},
        {"overwrite behind the end appends", "a", "<Ins><Rgt>b", false, "ab", 2},
        {"F12 is the Scroll Lock key, never taken", "a", "<F12>", true, "a", 0},
        {"a 254-byte string refuses every key", full, "y<Ins>z", false, full, 0},
        {"a 253-byte string refuses an extended key", full.substr(1), "<F1>y", false, "y" + full.substr(1), 1},
        {"a printer code holds at most 31 bytes", std::string(30, 'p'), "ab", true, "a" + std::string(30, 'p'), 1,
         EditStep::Going, 32},
        {"byte mode: Ctrl-2 inserts the byte 0", "", "<Ctrl@>x", true, "\0x"s, 2, EditStep::Going, 32, false},
        {"byte mode: other extended keys are refused", "", "<F1><Lft>x", true, "x", 1, EditStep::Going, 32, false},
        {"byte mode: every byte is a key", "\0\x3B"s, "<Del>", false, "\x3B", 0, EditStep::Going, 32, false},
        // A character code page 437 lacks is one key of five bytes.
        {"a character key is one key", "a", "€", false,
         "\0\xDF\x80\xC1\xAC"
         "a"s,
         1},
        {"Del removes a character key whole",
         "\0\xDF\x80\xC1\xAC"
         "a"s,
         "<Del>", false, "a", 0},
        // A string from a damaged macro file.
        {"a lone final 0 is one key", "x\0"s, "<Rgt><Rgt><Rgt><Bks>", false, "x", 1},
        {"a lone final 0 is deleted alone", "x\0"s, "<Rgt><Del><Del>", false, "x", 1},
        {"zero pairs are found from the start", "x\0\0y"s, "<Rgt><Rgt><Rgt><Lft><Lft><Del>", false, "xy", 1},
    };
    for (const Case& c : cases) {
        const Outcome out = edit(c.start, c.keys, c.literal, c.maxLength, c.keyCodeMode);
        EXPECT_EQ(hex(out.text), hex(c.text)) << c.what;
        EXPECT_EQ(out.current, c.current) << c.what;
        EXPECT_EQ(int(out.step), int(c.step)) << c.what;
    }
}

TEST(KeySequenceEditing, ACharacterKeyIsNamedByItsCodePoint) {
    size_t index = 0;
    const std::string keys(
        "\0\xDF\x80\xC1\xAC"
        "x",
        6);
    EXPECT_EQ(keyDisplayText(keys, index, true).text, "<U+20AC>");
    EXPECT_EQ(index, 5u);
    EXPECT_EQ(keySequenceDisplay(keys), "<U+20AC>x");
}

TEST(KeySequenceEditing, NamesWrapAndStopAtTheBox) {
    KeySequenceEdit e;
    // Names must end before column 24, the one next to the frame.
    const KeyBox small = {5, 10, 25, 13};
    // 13 letters take columns 7..19; <F1> ends on column 23 and fits; x
    // would take column 24 and starts row 12 instead.
    startKeySequenceEdit(e, std::string("abcdefghijklm") + std::string("\0\x3B", 2) + "xyz<", small, 255, true,
                         keyDisplayWidths());
    ASSERT_EQ(e.keyCount(), 18u);
    EXPECT_EQ(e.places[13].column, 20);
    EXPECT_EQ(e.places[13].row, 11);
    EXPECT_EQ(e.places[14].column, 7);
    EXPECT_EQ(e.places[14].row, 12);
    EXPECT_EQ(e.places[17].column, 10);
    EXPECT_EQ(e.places.back().column, 11);  // the end, right behind the last name

    // A hundred control keys, seven cells each: nine per row on nine rows.
    startKeySequenceEdit(e, std::string(100, '\x01'), MacroBox, 255, true, keyDisplayWidths());
    size_t shown = 0;
    while (shown < e.keyCount() && e.places[shown].shown) ++shown;
    EXPECT_EQ(shown, 81u);
    EXPECT_EQ(e.places[80].column, 63);
    EXPECT_EQ(e.places[80].row, 24);
    const KeyPlace behind = {7 + 9 * 7, 24, false};
    for (size_t k = shown; k <= e.keyCount(); ++k) {
        EXPECT_EQ(e.places[k].column, behind.column) << k;
        EXPECT_EQ(e.places[k].row, behind.row) << k;
    }
}

TEST(KeySequenceEditing, UpAndDownFollowTheRows) {
    // Three rows of control keys: 9, 9 and 2 names.
    KeySequenceEdit e;
    startKeySequenceEdit(e, std::string(20, '\x01'), MacroBox, 255, true, keyDisplayWidths());
    struct Step {
        const char* key;
        size_t current;
    };
    const Step steps[] = {
        {"<Up>", 0},                      // from the first row: the first key
        {"<Rgt><Rgt>", 2}, {"<Dn>", 11},  // the key below
        {"<Dn>", 20},                     // row 3 has nothing below column 21: behind the last key
        {"<Up>", 11},                     // the end stands at column 21 of row 3: the key above it
        {"<Dn><Dn>", 20},                 // the last row: behind the last key
        {"<Lft><Up>", 10},
    };
    for (const Step& s : steps) {
        for (const KeyPress& p : pressesOf(s.key)) applyKeyPress(e, p, false);
        EXPECT_EQ(e.current, s.current) << s.key;
    }
}

// --- the box on the screen --------------------------------------------------

// One step per wait of the editor: Scroll Lock as given, then these keys.
struct WaitStep {
    bool scrollLock;
    std::string keys;
};
std::deque<WaitStep> waitSteps;
std::vector<std::string> screensSeen;

void onWait() {
    std::string screen;
    for (int r = 1; r <= headlessScreenRows(); ++r) screen += headlessScreenRow(r) + "\n";
    screensSeen.push_back(screen);
    if (waitSteps.empty()) {
        headlessPushKeys("\x1b");
        return;
    }
    uint8_t& flags = biosDataArea()[BdaKeyboardFlags];
    flags = uint8_t(waitSteps.front().scrollLock ? flags | KbScrollLock : flags & ~KbScrollLock);
    headlessPushKeys(keyBytes(waitSteps.front().keys));
    waitSteps.pop_front();
}

struct KeySequenceEditorScreen : EditorTest {
    // The waits set Scroll Lock as well as giving keys.
    void SetUp() override {
        start();
        headlessSetIdleHook(onWait);
        biosDataArea()[BdaKeyboardFlags] &= uint8_t(~KbScrollLock);
        screensSeen.clear();
    }
    void TearDown() override {
        waitSteps.clear();
        stop();
    }
};

TEST_F(KeySequenceEditorScreen, BoxShowsTheNamesTheModeAndGoesAway) {
    const std::string before = row(16);
    std::string text = std::string("ab\x0B", 3) + std::string("\0\x3B", 2);
    // At the first wait: look, then Scroll Lock on and Enter is a key
    // inserted at the cursor, which starts on the first key.
    waitSteps = {{true, "<Enter>"}, {false, "<Enter>"}};
    editKeySequence(" Test ", 5, 15, 75, 25, 255, text);
    EXPECT_EQ(hex(text), hex("\r" + std::string("ab\x0B", 3) + std::string("\0\x3B", 2)));

    ASSERT_GE(screensSeen.size(), 2u);
    const auto rowOf = [](const std::string& screen, int r) {
        size_t at = 0;
        for (int i = 1; i < r; ++i) at = screen.find('\n', at) + 1;
        return screen.substr(at, 80);
    };
    const std::string first = screensSeen[0];
    EXPECT_EQ(rowOf(first, 1).substr(0, 25), messageText(Msg::KeySequenceEditorHint).substr(0, 25));
    EXPECT_EQ(rowOf(first, 15).substr(4, 71).find(" Test "), size_t(32));
    EXPECT_EQ(rowOf(first, 16).substr(4, 20), "\xBA ab<CtrlK><F1>     ");
    EXPECT_EQ(rowOf(first, 25).substr(62, 9), " Befehl  ");
    EXPECT_EQ(rowOf(screensSeen[1], 25).substr(62, 9), " Tasten  ");
    EXPECT_EQ(rowOf(screensSeen[1], 16).substr(6, 20), "<Enter>ab<CtrlK><F1>");
    // Closed: the screen under the box is back, the message line empty.
    EXPECT_EQ(row(16), before);
    EXPECT_EQ(row(1), std::string(80, ' '));
}

TEST_F(KeySequenceEditorScreen, ColoursAndCursor) {
    struct Probe {
        uint8_t letter = 0, name = 0;
        int cursorColumn = 0, cursorRow = 0;
        bool blockCursor = true;
    };
    static Probe probe;
    settings.blockCursor = true;
    headlessSetIdleHook([] {
        probe = {headlessAttribute(16, 7), headlessAttribute(16, 8), headlessCursorColumn(), headlessCursorRow(),
                 settings.blockCursor};
        headlessPushKeys(keyBytes("<Rgt>x<Esc>"));
    });
    std::string text("a\x01", 2);
    editKeySequence("", 5, 15, 75, 25, 255, text);
    EXPECT_EQ(probe.letter, video.activeColours[ColourMenuText]);
    EXPECT_EQ(probe.name, video.activeColours[ColourMenuHilite]);
    EXPECT_EQ(probe.cursorColumn, 7);  // on the first key
    EXPECT_EQ(probe.cursorRow, 16);
    EXPECT_FALSE(probe.blockCursor);
    EXPECT_TRUE(settings.blockCursor);
    EXPECT_EQ(text, std::string("a\x01", 2));
}

}  // namespace

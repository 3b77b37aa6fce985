// The screen toolkit: writes that stay on the screen, the mouse turned into
// codes, the input field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/inputField.h"
#include "browser/screenToolkit.h"
#include "browser/toolkitKeys.h"
#include "browser/toolkitStrings.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/keyCodes.h"
#include "tests/support/editorTest.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

// Mouse reporting is switched off before the session is stopped, after every test, so a test may
// turn it on and return early without undoing it.
struct Toolkit : EditorTest {
    void TearDown() override {
        mouseReporting(false);
        stop();
    }
};

TEST_F(Toolkit, FieldsAreFilledAndCutAsTheirWidthSays) {
    EXPECT_EQ(fitLeftAligned("abc", 5, ' '), "abc  ");
    EXPECT_EQ(fitRightAligned("7", 2, '0'), "07");
    EXPECT_EQ(fitRightAligned("123456789", 8, ' '), "12345678");  // the first digits, not the last
    // A count of 81, one more than the 80 columns of a row, gives a single character instead of 81
    // of them or none.
    EXPECT_EQ(repeatChar(81, '-'), "-");
    // Positions count from 1, so the second slash of "/a/b" is at 3 and 0 is left to mean that the
    // character does not occur.
    EXPECT_EQ(lastPos('/', "/a/b"), 3);
    EXPECT_EQ(lastPos('x', "/a/b"), 0);
}

TEST_F(Toolkit, NothingIsWrittenBeyondTheScreen) {
    const std::string before25 = row(25), before26 = row(26);
    // Columns and rows count from 1. From column 78 the cells 78, 79 and 80 are left, so "abc"
    // lands there and "def" is dropped; substr counts from 0, hence 77.
    fastWriteAttr(78, 24, 0x07, "abcdef");
    EXPECT_EQ(row(24).substr(77), "abc");
    EXPECT_EQ(row(25), before25);  // no wrap into the next row
    // The box reaches past both edges. Columns 70 to 80 give 11 cells: the corner and ten line
    // characters, with no right corner, because that would stand in column 95.
    drawBoxCleared(70, 20, 95, 40, 7, 1, 1);
    EXPECT_EQ(row(20).substr(69), "\xDA" + std::string(10, '\xC4'));
    EXPECT_EQ(row(26), before26);  // below the 25 rows
}

TEST_F(Toolkit, TheMouseGivesStepsAndButtons) {
    struct Case {
        const char* what;
        std::string reports;
        std::vector<int> codes;  // before the key that follows them
    };
    // The reports are in the SGR form: button, column and row, then M for a press or a movement
    // and m for a release. 33 is button 1 moved while held (32 + 1); 64 and 65 are the wheel. The
    // thresholds differ by direction: from row 10, row 9 is a step up but row 11 is no step down;
    // from column 10, column 6 is a step left but column 14 is no step right.
    const std::vector<Case> cases = {
        {"a drag of three rows down", "\x1b[<1;10;10M\x1b[<33;10;13M\x1b[<1;10;13m", {MouseDown}},
        {"one row down is no step", "\x1b[<1;10;10M\x1b[<33;10;11M\x1b[<1;10;11m", {}},
        {"one row up is a step", "\x1b[<1;10;10M\x1b[<33;10;9M\x1b[<1;10;9m", {MouseUp}},
        {"five columns right", "\x1b[<1;10;10M\x1b[<33;15;10M\x1b[<1;15;10m", {MouseRight}},
        {"four columns right are within the threshold", "\x1b[<1;10;10M\x1b[<33;14;10M\x1b[<1;14;10m", {}},
        {"four columns left", "\x1b[<1;10;10M\x1b[<33;6;10M\x1b[<1;6;10m", {MouseLeft}},
        {"two wheel steps", "\x1b[<65;3;3M\x1b[<65;3;3M", {MouseDown, MouseDown}},
        {"a wheel step up", "\x1b[<64;3;3M", {MouseUp}},
        {"the right button", "\x1b[<2;30;5M\x1b[<2;30;5m", {MouseRightButton}},
        {"a click, then a second on the same cell",
         "\x1b[<0;30;5M\x1b[<0;30;5m\x1b[<0;30;5M\x1b[<0;30;5m",
         {MouseLeftButton}},
    };
    // The reports come while the toolkit waits, as from a terminal.
    static std::string reports;
    // The hook captures nothing, which is why the reports are static. It clears them after
    // sending, so they arrive once, and then pushes "z" to mark their end for the reading loop.
    headlessSetIdleHook([] {
        headlessTypeTerminalBytes(reports);
        reports.clear();
        pushKeys("z");
    });
    mouseReporting(true);
    for (const Case& c : cases) {
        // Without this, the click of an earlier case could count as the first half of a double
        // click in the next one.
        toolkit.clickTime = -1;
        reports = c.reports;
        std::vector<int> got;
        for (int code = readKeyOrMouse(); code != 'z'; code = readKeyOrMouse()) got.push_back(code);
        // Two clicks read at once are a double click; one at a time, the
        // first is a click of its own.
        EXPECT_EQ(got, c.codes) << c.what;
    }
    // The time is not reset here. The last case ended with a finished double click on this very
    // cell, and a further click must still count as a first one.
    reports = "\x1b[<0;30;5M\x1b[<0;30;5m";
    EXPECT_EQ(readKeyOrMouse(), MouseClick);
    EXPECT_EQ(toolkit.clickColumn, 30);
    EXPECT_EQ(toolkit.clickRow, 5);
    // The "z" pushed along with the click has to be read away, or the next call would return it
    // instead of waiting for the new reports.
    EXPECT_EQ(readKeyOrMouse(), 'z');
    reports = "\x1b[<0;30;5M\x1b[<0;30;5m";
    EXPECT_EQ(readKeyOrMouse(), MouseLeftButton);
}

TEST_F(Toolkit, TheInputFieldEditsNamesAsTheyAre) {
    struct Case {
        const char* what;
        std::string start;
        std::string keys;  // key names as the harness takes them
        int maxLength;
        std::string expected;
        int endKey;
    };
    std::string umlautName;
    umlautName += "Größe.txt"_cp;
    // Typing overwrites until Ins is pressed. In the Left and Right case the cursor goes from
    // behind c back to b, "_" is inserted to give "a_bc", Right passes b, and "-" makes "a_b-c".
    // With a maximum of 4, "abc" takes the d and refuses the e.
    const std::vector<Case> cases = {
        {"typing goes behind the text", "ab", "cD<Enter>", 20, "abcD", KeyEnter},
        {"overwrite from Home", "abc", "<Home>X<Enter>", 20, "Xbc", KeyEnter},
        {"Ins inserts", "abc", "<Home><Ins>X<Enter>", 20, "Xabc", KeyEnter},
        {"Backspace and Del", "abcd", "<Bks><Home><Del><Enter>", 20, "bc", KeyEnter},
        {"Left and Right move", "abc", "<Lft><Lft><Ins>_<Rgt>-<Enter>", 20, "a_b-c", KeyEnter},
        {"Alt-D empties", "abc", "<AltD>neu<Enter>", 20, "neu", KeyEnter},
        {"umlauts are taken", "", "Größe.txt<Enter>", 20, umlautName, KeyEnter},
        {"a full field refuses", "abc", "de<Enter>", 4, "abcd", KeyEnter},
        {"Esc leaves the text", "abc", "xyz<Esc>", 20, "abc", KeyEsc},
    };
    for (const Case& c : cases) {
        std::string text = c.start;
        pushKeys(keyBytes(c.keys));
        // The keys must be waiting before the call, since the field reads them until Enter or Esc.
        // The text is edited in place, and after Esc it holds what it held before.
        EXPECT_EQ(inputField(5, 10, 20, text, c.maxLength), c.endKey) << c.what;
        EXPECT_EQ(text, c.expected) << c.what;
    }
    // A text longer than the field shows its end with the cursor.
    std::string longText(40, 'a');
    longText += "ENDE";
    pushKeys("\r");
    forgetSnapshots();
    replies({});
    inputField(5, 10, 20, longText, 255);
    // Of the 44 characters the last 19 are shown, 15 of the a's and "ENDE", and the twentieth cell
    // is the fill character where the cursor stands behind the text.
    EXPECT_EQ(row(10).substr(4, 20), std::string(15, 'a') + "ENDE" + char(FieldFill));
}

}  // namespace

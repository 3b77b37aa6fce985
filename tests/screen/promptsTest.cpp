/*
 * Exercises the boxes, questions, messages, input line and number prompts on the headless screen.
 * Each string given to replies() is handed over at one wait for keys, and a snapshot is taken at
 * each wait, so snapshots()[0] is the screen before the first reply and snapshots()[1] the one
 * after it. Boxes save the cells they cover, and the tests compare video bytes before and after to
 * see them given back. Results come back in the caller's variable, while editor.escPressed and
 * editor.commandFailed tell how a prompt ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/editorState.h"
#include "config/settings.h"
#include "core/window.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "platform/headless/headless.h"
#include "screen/inputLine.h"
#include "screen/keyboard.h"
#include "screen/prompts.h"
#include "tests/screen/screenTesting.h"
#include "screen/video.h"

using namespace meridox;

namespace {

using PromptsTest = ScreenTest;

// Neighbouring cells differ in character and attribute, so cells restored one place off are
// noticed. The characters run from 21h to 7Ah and are never blank, which makes a cleared cell
// visible too.
void fillPattern() {
    for (int row = 1; row <= video.screenRows; ++row)
        for (int column = 1; column <= 80; ++column) {
            const char ch = char(0x21 + (row * 3 + column) % 90);
            fastWrite(std::string_view(&ch, 1), row, column, uint8_t(row + column * 3));
        }
}

TEST_F(PromptsTest, BoxesGiveBackExactlyTheScreenUnderThem) {
    struct Case {
        const char* name;
        int left, top, right, bottom;
    } cases[] = {
        {"inside", 10, 5, 40, 12},           {"past the right edge", 70, 3, 95, 6}, {"past the bottom", 5, 23, 30, 29},
        {"left of the screen", -3, 2, 5, 4}, {"whole screen", 1, 1, 80, 25},        {"one cell", 7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillPattern();
        const std::vector<uint8_t> before = videoBytes();
        SavedCells saved = openBox(DialogFrame, c.left, c.top, c.right, c.bottom, BoxNormal);
        // The one-cell box is left out here; for it only the restoring is checked.
        if (c.right > c.left && c.bottom > c.top) {
            EXPECT_NE(videoBytes(), before);
        }
        // Closing takes width and height, not the far corner: columns 10 to 40 and rows 5 to 12
        // are 31 by 8. The same unclipped numbers as for opening are passed even when the box
        // reaches over the screen's edge.
        closeBox(saved, c.left, c.top, c.right - c.left + 1, c.bottom - c.top + 1);
        EXPECT_TRUE(saved.empty());
        EXPECT_EQ(videoBytes(), before);
    }
}

TEST_F(PromptsTest, NestedBoxesCloseInReverseOrder) {
    fillPattern();
    const std::vector<uint8_t> before = videoBytes();
    BoxRecord outer;
    openTitledBox(DialogFrame, " Außen ", 5, 5, 50, 15, outer);
    const std::vector<uint8_t> withOuter = videoBytes();
    // The inner box overlaps the outer one and saves part of its frame. It must be closed first,
    // or its saved cells would bring that part back after the outer box is gone.
    SavedCells inner = openBox(DialogFrame, 20, 8, 70, 20, BoxAlert);
    closeBox(inner, 20, 8, 51, 13);
    EXPECT_EQ(videoBytes(), withOuter);
    closeTitledBox(outer);
    EXPECT_EQ(videoBytes(), before);
}

TEST_F(PromptsTest, TitledBoxFramesAndCentresItsTitle) {
    BoxRecord box;
    openTitledBox(DialogFrame, " Farben "_cp, 1, 5, 18, 22, box);
    const std::string top = row(5);
    EXPECT_EQ(uint8_t(top[0]), 0xC9);
    EXPECT_EQ(uint8_t(top[17]), 0xBB);
    // The box is 18 columns wide and the title 8, which leaves 5 on each side.
    EXPECT_EQ(top.substr(5, 8), " Farben ");
    EXPECT_EQ(attributeAt(5, 6), video.activeColours[ColourMenuFrame]);
    EXPECT_EQ(uint8_t(row(22)[0]), 0xC8);
    EXPECT_EQ(uint8_t(row(10)[0]), 0xBA);
    EXPECT_EQ(row(10).substr(1, 16), std::string(16, ' '));
    // The text window is set to the inside of the frame, columns 2 to 17 and rows 6 to 21, and
    // closing the box makes it full width again.
    EXPECT_EQ(video.windowLeft, 2);
    EXPECT_EQ(video.windowBottom, 21);
    EXPECT_FALSE(headlessCursorVisible());
    closeTitledBox(box);
    EXPECT_EQ(video.windowRight, 80);
}

struct YesNoCase {
    const char* name;
    std::string typed;
    bool yes;
    bool escaped;
};

TEST_F(PromptsTest, YesNoQuestionTakesOnlyItsAnswers) {
    // Behind a 0 byte the scan codes 4Ah, 4Eh and 1Bh equal "J", "N" and Esc. In those cases the
    // real answer that follows is a different one, so a scan code taken for a letter would change
    // the result.
    const YesNoCase cases[] = {
        {"j", "j", true, false},
        {"J", "J", true, false},
        {"n", "n", false, false},
        {"Ctrl-N", "\x0E", false, false},
        {"Esc", "\x1B", false, true},
        {"Enter is ignored", "\rj", true, false},
        {"other letters are ignored", "xyn", false, false},
        {"Alt-Y is no answer", bytes("\x00\x15j"), true, false},
        {"keypad minus looks like J", bytes("\x00\x4An"), false, false},
        {"Alt-] looks like Esc", bytes("\x00\x1Bj"), true, false},
        {"keypad plus looks like N", bytes("\x00\x4Ej"), true, false},
    };
    for (const YesNoCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(25);
        fillPattern();
        const std::vector<uint8_t> before = videoBytes();
        replies({c.typed});
        EXPECT_EQ(askYesNo(" Datei überschreiben? (J/N)"_cp), c.yes);
        EXPECT_EQ(editor.escPressed, c.escaped);
        ASSERT_FALSE(snapshots().empty());
        EXPECT_TRUE(snapshots()[0].contains(" Datei überschreiben? (J/N)"_cp));
        // The box is gone; only the message line may differ.
        const std::vector<uint8_t> after = videoBytes();
        // A row is 80 cells of two bytes, character and attribute, so 160 bytes skip row 1.
        EXPECT_TRUE(std::equal(after.begin() + 160, after.end(), before.begin() + 160));
    }
}

TEST_F(PromptsTest, PromptBoxKeepsItsFrameOnTheScreenForAnyText) {
    // 78 characters are the most that fit between two frame columns on an 80-column screen; the
    // lengths lie around that limit and at both extremes. The requested row 24 leaves no room for
    // three rows, so the box has to move up.
    for (const int length : {0, 1, 75, 76, 77, 78, 100, 255}) {
        SCOPED_TRACE(length);
        start(25);
        const std::string text(size_t(length), 'q');
        replies({"\x1B"});
        promptBox(text, 24, {0x1B}, BoxNormal);
        const Snapshot& s = snapshots().at(0);
        // rowOf counts from 1 but the rows vector from 0, so rows[top] is the text row and
        // rows[top + 1] the lower frame.
        const int top = s.rowOf("\xC9");
        ASSERT_GE(top, 1);
        ASSERT_LE(top + 2, 25);
        const std::string frame = s.rows[size_t(top - 1)];
        const size_t left = frame.find('\xC9');
        const size_t right = frame.find('\xBB');
        ASSERT_NE(left, std::string::npos);
        ASSERT_NE(right, std::string::npos);
        EXPECT_EQ(s.rows[size_t(top + 1)][left], '\xC8');
        EXPECT_EQ(s.rows[size_t(top + 1)][right], '\xBC');
        EXPECT_EQ(s.rows[size_t(top)].substr(left + 1, right - left - 1), text.substr(0, right - left - 1));
    }
}

TEST_F(PromptsTest, MessageBoxClosesOnlyOnEscAndDiscardsTypedAheadKeys) {
    pushKeys("abc");
    pollKeyboard();
    ASSERT_EQ(keysInRing(), 3);
    fillPattern();
    const std::vector<uint8_t> before = videoBytes();
    // Three waits: ordinary keys, an extended key and at last Esc. The message must still stand at
    // each of them.
    replies({"j\r ", bytes("\x00\x3B"), "\x1B"});
    showMessage(2);
    EXPECT_EQ(snapshots().size(), 3u);
    for (const Snapshot& s : snapshots()) EXPECT_TRUE(s.contains(" Datei nicht gefunden-  <Esc> zum Fortfahren "));
    EXPECT_TRUE(ringEmpty());
    EXPECT_TRUE(editor.commandFailed);
    // The Esc that closes a message is used up by it and must not look like a cancelled command to
    // the caller.
    EXPECT_FALSE(editor.escPressed);
    const std::vector<uint8_t> after = videoBytes();
    EXPECT_TRUE(std::equal(after.begin() + 160, after.end(), before.begin() + 160));
    // The box uses the block cursor colour.
    const Snapshot& s = snapshots()[0];
    const int row = s.rowOf(" Datei nicht gefunden");
    ASSERT_GT(row, 0);
    // The text is one row below the top of the frame, hence the 1 added.
    EXPECT_EQ(row, std::min(20, video.windowAreaRows - 3) + 1);
}

TEST_F(PromptsTest, MessageBoxStandsUnderTheCursorRow) {
    Window w;
    w.topRow = 2;
    w.firstTextRow = 3;
    w.bottomRow = 25;
    w.cursorRow = 5;
    windows.currentWindow = &w;
    windows.windowCount = 1;
    replies({"\x1B"});
    showMessage(5);
    windows.currentWindow = nullptr;
    windows.windowCount = 0;
    // Row 5 of text that begins in screen row 3 is screen row 7; the message text comes right
    // below it.
    EXPECT_EQ(snapshots().at(0).rowOf(" Zugriff auf Datei verwehrt"), 8);
}

TEST_F(PromptsTest, IoErrorsBecomeTheirMessages) {
    // 101 and 152 share one message. For an error the call reports true after the box is closed;
    // for 0 it reports false and shows nothing.
    struct Case {
        int code;
        std::string shown;
    } cases[] = {
        {2, " Datei nicht gefunden-"},
        {3, " Pfad nicht gefunden-"},
        {100, " Lesefehler Diskette/Platte-"},
        {101, " Kritischer DOS-Fehler - Einheit nicht bereit-"},
        {152, " Kritischer DOS-Fehler - Einheit nicht bereit-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        start(25);
        replies({"\x1B"});
        EXPECT_TRUE(checkIoError(c.code));
        EXPECT_TRUE(snapshots().at(0).contains(c.shown));
    }
    start(25);
    EXPECT_FALSE(checkIoError(0));
    EXPECT_TRUE(snapshots().empty());
}

TEST_F(PromptsTest, ShortWriteAndFailedReadAreReported) {
    FileHandle full = NoFile;
    // On Linux this device can be opened for writing, but writes to it fail as on a full disk.
    ASSERT_EQ(dosOpen("/dev/full", OpenMode::Write, full), DosOk);
    const std::string data(4096, 'd');
    replies({"\x1B"});
    EXPECT_FALSE(writeBlockChecked(full, data.data(), uint32_t(data.size())));
    dosClose(full);
    ASSERT_FALSE(snapshots().empty());
    EXPECT_TRUE(snapshots()[0].contains(" Schreibfehler Diskette/Platte-"));

    start(25);
    char buffer[16];
    // A value the call cannot leave by chance: after the failed read it must have been set to 0.
    uint32_t got = 99;
    replies({"\x1B"});
    EXPECT_FALSE(readBlockChecked(NoFile, buffer, sizeof buffer, got));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(editor.commandFailed);
    EXPECT_EQ(snapshots().size(), 1u);
}

// --- the input line ----------------------------------------------------------

struct EditCase {
    const char* name;
    std::string proposal;
    std::string typed;  // before the final Enter
    std::string result;
    int cursor;  // position in the text (1 = first character)
    int maxLength = 20;
};

TEST_F(PromptsTest, InputLineKeys) {
    const std::string home = bytes("\x00\x47"), end = bytes("\x00\x4F"), left = bytes("\x00\x4B"),
                      right = bytes("\x00\x4D"), del = bytes("\x00\x53"), ins = bytes("\x00\x52"),
                      ctrlLeft = bytes("\x00\x73"), ctrlRight = bytes("\x00\x74"), ctrlHome = bytes("\x00\x77"),
                      ctrlEnd = bytes("\x00\x75"), f2 = bytes("\x00\x3C");
    // The first key decides about the proposal: a character replaces it, while an editing or
    // ignored key keeps it. The cursor starts behind the text, so with "alt" Left goes from 4 to
    // 3, and "x" then makes "alxt" with the cursor at 4. At the length limit insert does nothing,
    // while overwrite replaces the character but does not advance, so "xy" over "abcde" leaves
    // "ybcde" with the cursor at 1.
    const EditCase cases[] = {
        {"a letter replaces the proposal", "alt", "n", "n", 2},
        {"End then a letter appends", "alt", end + "x", "altx", 5},
        {"Ctrl-E then a letter appends", "alt", "\x05x", "altx", 5},
        {"an editing key keeps the proposal", "alt", left + "x", "alxt", 4},
        {"Ctrl-R brings the proposal back", "alt", "neu\x12", "alt", 4},
        {"Ctrl-P first clears too", "alt",
         "\x10"
         "a",
         "\x01", 2},
        {"an ignored key keeps the proposal", "alt", f2 + "x", "altx", 5},
        {"Home and Del", "abc", home + del, "bc", 1},
        {"Ctrl-B and Ctrl-G", "abc", "\x02\x07", "bc", 1},
        {"Backspace", "abc", "\x08", "ab", 3},
        {"Ctrl-Backspace", "abc", "\x7F", "ab", 3},
        {"Backspace at the start", "abc", home + "\x08", "abc", 1},
        {"Right stops behind the end", "ab", home + right + right + right + right, "ab", 3},
        {"Left stops at the start", "ab", left + left + left + left, "ab", 1},
        {"word left", "eins zwei  drei", ctrlLeft + ctrlLeft, "eins zwei  drei", 6},
        {"word right", "eins zwei  drei", home + ctrlRight + ctrlRight, "eins zwei  drei", 12},
        {"Ctrl-A and Ctrl-F", "eins zwei", "\x01\x06", "eins zwei", 10},
        {"Ctrl-Y deletes to the end", "abcdef", home + right + right + "\x19", "ab", 3},
        {"Ctrl-End", "abcdef", home + right + ctrlEnd, "a", 2},
        {"Ctrl-X clears", "abcdef", "\x18", "", 1},
        {"Ctrl-Home clears", "abcdef", ctrlHome + "z", "z", 2},
        {"overwrite", "abcd", home + ins + "xy", "xycd", 3},
        {"overwrite appends at the end", "ab",
         end + "\x16"
               "cd",
         "abcd", 5},
        {"insert at the limit does nothing", "abcde", end + "x", "abcde", 6, 5},
        {"overwrite at the limit replaces and stays", "abcde",
         home + "\x16"
                "xy",
         "ybcde", 1, 5},
        {"the proposal is cut to the limit", "abcdefgh", end, "abcd", 5, 4},
        {"Ctrl-P makes a control character", "",
         "x\x10"
         "b",
         "x\x02", 3},
        {"Ctrl-P Esc makes an Esc character", "", "\x10\x1B", "\x1B", 2},
        {"Ctrl-P and an unlisted key", "", "a\x10" + f2, "a", 2},
        {"characters above 1Ah", "", "\x1C\x1F\x81\xE1", "\x1C\x1F\x81\xE1", 5},
        {"other control codes are ignored", "", "a\x03\x0B\x0E\x11", "a", 2},
        {"Ctrl-J asks for help", "ab", "\x0A", "ab", 3},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(25);
        std::string text = c.proposal;
        // Enter is a reply of its own, so that the second snapshot shows the cursor after the
        // typed keys and before the edit ends.
        replies({c.typed, "\r"});
        editLine(10, 12, 30, c.maxLength, true, text);
        EXPECT_EQ(text, c.result);
        EXPECT_FALSE(editor.escPressed);
        ASSERT_EQ(snapshots().size(), 2u);
        EXPECT_EQ(snapshots()[1].cursorRow, 12);
        // The field starts one column to the right of the first argument, so text position 1 is
        // column 11.
        EXPECT_EQ(snapshots()[1].cursorColumn, 10 + c.cursor);
    }
}

TEST_F(PromptsTest, EscapeEmptiesTheAnswer) {
    std::string text = "alt";
    // Esc gives back an empty text, neither the typed one nor the proposal.
    replies({"neu\x1B"});
    editLine(10, 12, 30, 20, true, text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(editor.escPressed);

    // The abort key during a long operation ends the edit as Esc does.
    start(25);
    editor.longOperation = true;
    text = "alt";
    // The first reply ends with the abort key, whose message box then needs the Esc of the second.
    replies({"x\x15", "\x1B"});
    editLine(10, 12, 30, 20, true, text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(editor.escPressed);
}

// The viewer receives only the topic, so the topic is kept outside the test for it to read.
Command helpTopicAsked = Command::NoChoice;
void recordHelp(Command topic) { helpTopicAsked = topic; }

TEST_F(PromptsTest, HelpKeyShowsTheCommandsPage) {
    // Replaces the help viewer, so the test sees which page was asked for. The topic is the last
    // command, and afterwards the edit goes on with its text unchanged.
    prompts.helpViewer = recordHelp;
    editor.lastCommand = Command::ReadFile;
    helpTopicAsked = Command::NoChoice;
    std::string text = "x";
    replies({bytes("\x00\x3B"), "\r"});
    editLine(10, 12, 30, 20, true, text);
    EXPECT_EQ(helpTopicAsked, Command::ReadFile);
    EXPECT_EQ(text, "x");
}

TEST_F(PromptsTest, LongTextScrollsToKeepTheCursorInTheField) {
    std::string text;
    for (int i = 0; i < 100; ++i) text.push_back(char('a' + i % 26));
    const std::string proposal = text;
    // Home and the two Rights are separate replies, which gives one snapshot at the end of the
    // text, one at its start and one two cells further on. The width 12 counts both frame columns,
    // so ten cells remain for the text.
    replies({bytes("\x00\x47"), bytes("\x00\x4D\x00\x4D"), "\r"});
    // Field: columns 6..15 of row 10.
    editLine(5, 10, 12, FileNameLength, true, text);
    EXPECT_EQ(text, proposal);
    const auto& s = snapshots();
    ASSERT_EQ(s.size(), 3u);
    // At the end: the last nine characters and the cursor behind them.
    EXPECT_EQ(s[0].rows[9].substr(5, 10), proposal.substr(91) + " ");
    EXPECT_EQ(s[0].cursorColumn, 15);
    // Home shows the start.
    EXPECT_EQ(s[1].rows[9].substr(5, 10), proposal.substr(0, 10));
    EXPECT_EQ(s[1].cursorColumn, 6);
    // Moving inside the visible part does not scroll; only the cursor goes from column 6 to 8.
    EXPECT_EQ(s[2].cursorColumn, 8);
    // Nothing is written outside the field.
    EXPECT_EQ(s[0].rows[9].substr(15), std::string(65, ' '));
    EXPECT_EQ(s[0].rows[9].substr(0, 5), std::string(5, ' '));
}

TEST_F(PromptsTest, ControlCharactersShowAsLettersInTheChoiceColour) {
    std::string text = "a\x02z";
    replies({"\r"});
    editLine(10, 12, 30, 20, true, text);
    const Snapshot& s = snapshots().at(0);
    // The character 02h shows as the letter 40h above it, "B". Only its cell, column 12, has the
    // choice colour.
    EXPECT_EQ(s.rows[11].substr(10, 3), "aBz");
    EXPECT_EQ(attributeAt(12, 12), video.activeColours[ColourMenuChoice]);
    EXPECT_EQ(attributeAt(12, 11), video.activeColours[ColourMenuText]);
}

TEST_F(PromptsTest, InputBoxDrawsAndRemovesItsFrame) {
    fillPattern();
    const std::vector<uint8_t> before = videoBytes();
    std::string text = "12";
    // Ctrl-E comes first because "3" as the first key would replace the proposal "12" instead of
    // extending it.
    replies(
        {"\x05"
         "3\r"});
    inputBox(" Zeile"_cp, 32, 10, 10, text);
    EXPECT_EQ(text, "123");
    const Snapshot& s = snapshots().at(0);
    // The width of 10 includes the frame: two corners, the six characters of the title and a line
    // piece on either side. The field below has 8 cells, "12" and six blanks.
    EXPECT_EQ(s.rows[9].substr(31, 10), "\xC9\xCD Zeile\xCD\xBB");
    EXPECT_EQ(s.rows[10].substr(31, 10),
              "\xBA"
              "12      \xBA");
    EXPECT_TRUE(editor.longOperation);
    const std::vector<uint8_t> after = videoBytes();
    EXPECT_TRUE(std::equal(after.begin() + 160, after.end(), before.begin() + 160));
}

TEST_F(PromptsTest, InputBoxDuringMacroPlaybackIsInvisible) {
    fillPattern();
    const std::vector<uint8_t> before = videoBytes();
    // Keys pushed to the front count as macro keys, and while they last the box is neither drawn
    // nor waited on. No replies are given, so a wait would show up as a failure.
    pushKeysFront("neu\r");
    std::string text = "alt";
    inputBox(" Name"_cp, 10, 20, 30, text);
    EXPECT_EQ(text, "neu");
    EXPECT_EQ(videoBytes(), before);
    EXPECT_TRUE(snapshots().empty());
}

TEST_F(PromptsTest, InputBoxAfterEscapeDoesNothing) {
    // An escape that is already pending keeps the caller's text, unlike Esc typed in the field,
    // which empties it.
    editor.escPressed = true;
    std::string text = "alt";
    inputBox(" Name"_cp, 10, 20, 30, text);
    EXPECT_EQ(text, "alt");
    EXPECT_TRUE(snapshots().empty());
}

TEST_F(PromptsTest, InputBoxFitsOnTheScreen) {
    std::string text;
    replies({"\r"});
    // From column 60 a width of 66 would pass the right edge, and row 24 leaves too few rows
    // below. The box is moved and its title cut, so that the right corner lands in column 80.
    inputBox(std::string(120, 'p'), 60, 24, 66, text, FileNameLength);
    const Snapshot& s = snapshots().at(0);
    const int top = s.rowOf("\xC9");
    ASSERT_GT(top, 0);
    EXPECT_LE(top + 2, 25);
    EXPECT_EQ(s.rows[size_t(top - 1)][79], '\xBB');
}

TEST_F(PromptsTest, FileNamePromptHoldsLongNames) {
    std::string text;
    const std::string name = "/home/benutzer/projekte/" + std::string(240, 'n') + ".txt";
    replies({name, "\r"});
    inputBox(" Datei"_cp, 5, 20, 66, text, FileNameLength);
    // The name has 24 + 240 + 4 = 268 characters; the field stops taking them at 255, so the
    // ending is lost.
    EXPECT_EQ(text, name.substr(0, 255));
}

// --- numbers -----------------------------------------------------------------

TEST_F(PromptsTest, ConversionOfNumbers) {
    // Blanks are accepted before the number but not behind it, and a number too large for an int
    // fails like a letter. On failure a message is shown and the value becomes 0, not the 555 it
    // had.
    struct Case {
        std::string text;
        bool ok;
        int value;
    } cases[] = {
        {"42", true, 42},  {"  7", true, 7}, {"-12", true, -12}, {"+3", true, 3},  {"0", true, 0},
        {"12a", false, 0}, {"", false, 0},   {"-", false, 0},    {"3 ", false, 0}, {"99999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        start(25);
        // Only a failing conversion gets the Esc for its message; an unexpected box in a good case
        // would find no reply.
        if (!c.ok) replies({"\x1B"});
        int value = 555;
        EXPECT_EQ(parseInt(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(!snapshots().empty() && snapshots()[0].contains(" Ungültige Integerzahl-"_cp), !c.ok);
    }

    start(25);
    // Unlike parseInt, this one shows no message, leaves the value alone on failure and accepts
    // more text after a blank: "  15 Zeilen" gives 15, "7x" fails.
    struct RangeCase {
        std::string text;
        bool ok;
        int value;
    } ranges[] = {
        {"  15 Zeilen", true, 15}, {"5", true, 5}, {"0", false, 9},   {"21", false, 9},
        {"x", false, 9},           {"", false, 9}, {"   ", false, 9}, {"7x", false, 9},
    };
    for (const RangeCase& c : ranges) {
        int value = 9;
        EXPECT_EQ(parseIntInRange(c.text, 1, 20, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_TRUE(snapshots().empty());
}

TEST_F(PromptsTest, AskNumberChecksTheAnswer) {
    // An emptied field and Esc both leave the 8 and report no change; only the empty flag tells
    // them apart.
    struct Case {
        const char* name;
        std::string typed;
        bool changed;
        int value;
        bool empty;
        std::string message;
    } cases[] = {
        {"a number", "42\r", true, 42, false, ""},
        {"digits and a letter", "4x\r", false, 8, false, std::string(" Ungültige Integerzahl-"_cp)},
        {"out of range", "0\r", false, 8, false, std::string(" Integerzahl außerhalb Bereich-"_cp)},
        {"empty answer", "\x18\r", false, 8, true, ""},
        {"Esc", "\x1B", false, 8, false, ""},
        {"the proposal kept", "\r", true, 8, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(25);
        // The second reply closes the error message that a bad answer brings; other cases never
        // reach it.
        replies({c.typed, "\x1B"});
        int value = 8;
        bool empty = false;
        EXPECT_EQ(askNumber(value, Msg::TabWidthPrompt, 1, 100, empty), c.changed);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(empty, c.empty);
        EXPECT_TRUE(snapshots().at(0).contains(" Tabgröße "_cp));
        if (!c.message.empty()) {
            ASSERT_GE(snapshots().size(), 2u);
            EXPECT_TRUE(snapshots()[1].contains(c.message));
        }
    }
}

TEST_F(PromptsTest, RelativeNumbers) {
    // A sign makes the number relative to the current 10, so +5 gives 15 and -3 gives 7, while a
    // plain 5 is taken as it is. 0 means there is nowhere to go: after Esc, after an empty answer
    // and also for +0, which does not give 10.
    struct Case {
        std::string typed;
        int result;
    } cases[] = {
        {"\x18+5\r", 15}, {"\x18-3\r", 7}, {"5\r", 5}, {"\x1B", 0}, {"\x18\r", 0}, {"\x18+0\r", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        start(25);
        replies({c.typed});
        EXPECT_EQ(askRelativeNumber(" Zeile"_cp, 10), c.result);
    }
}

TEST_F(PromptsTest, BoxRowCentresOnTheCurrentWindow) {
    // Without a window the box goes to row 20.
    EXPECT_EQ(boxRow(3), 20);
    Window w;
    w.topRow = 2;
    w.bottomRow = 25;
    windows.currentWindow = &w;
    windows.windowCount = 1;
    // Three rows from 12 to 14 leave ten free rows above and eleven below in a window from 2 to
    // 25.
    EXPECT_EQ(boxRow(3), 12);
    w.topRow = 20;
    EXPECT_EQ(boxRow(3), 21);
    w.topRow = 2;
    w.bottomRow = 3;
    // A window of two rows is smaller than the box, which then starts at the window's top row and
    // not above it.
    EXPECT_EQ(boxRow(3), 2);
    // The list still points to the local window and must let go of it before the test ends.
    windows.currentWindow = nullptr;
    windows.windowCount = 0;
}

}  // namespace

/*
 * Tests the video layer against the headless screen: clipped cell writes, screen modes, colour
 * tables, the block cursor, retrace waits, resizing and scrolling. Results are read from the
 * global video, settings and editor state and from the cell memory itself. Several tests take a
 * videoBytes() snapshot, patch in the bytes that should change and compare the whole, so a stray
 * write anywhere fails as well. Tests that need another height or adapter call start() again, and
 * set their values after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "command/editorState.h"
#include "config/settings.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "screen/keyboard.h"
#include "tests/screen/screenTesting.h"
#include "screen/video.h"

using namespace meridox;

namespace {

using VideoTest = ScreenTest;

// Rows and columns count from 1; a cell is its character byte followed by its attribute byte. Row
// 2, column 1 is at 160, and row 26, column 1 at 4000, the first byte below a 25-row screen.
constexpr size_t cellOffset(int row, int column) { return (size_t(row - 1) * 80 + size_t(column - 1)) * 2; }

// Fills the screen with a pattern that differs in every cell.
void fillPattern() {
    for (int row = 1; row <= video.screenRows; ++row)
        for (int column = 1; column <= 80; ++column) {
            const char ch = char('A' + (row + column) % 26);
            // On 25 rows the largest attribute is 25 * 7 + 80 = 255, so it still fits the byte.
            fastWrite(std::string_view(&ch, 1), row, column, uint8_t(row * 7 + column));
        }
}

struct WriteCase {
    const char* name;
    int row, column;
    std::string text;
    int expectRow;           // 0: nothing may change
    int expectColumn;        // first column written
    std::string expectText;  // what lands there
};

TEST_F(VideoTest, FastWriteClipsAtEveryEdge) {
    const std::string longText(100, 'x');
    // Text starting left of the screen loses its head, not its place: from column -2 the letters
    // abc fall on -2, -1 and 0, and def lands in columns 1 to 3.
    const WriteCase cases[] = {
        {"inside", 3, 10, "abc", 3, 10, "abc"},
        {"right edge", 3, 75, "abcdefghij", 3, 75, "abcdef"},
        {"far right", 3, 81, "abc", 0, 0, ""},
        {"negative column", 3, -2, "abcdef", 3, 1, "def"},
        {"column zero", 3, 0, "abc", 3, 1, "bc"},
        {"row zero", 0, 1, "abc", 0, 0, ""},
        {"negative row", -4, 1, "abc", 0, 0, ""},
        {"below the screen", 26, 1, "abc", 0, 0, ""},
        {"last row", 25, 79, "abc", 25, 79, "ab"},
        {"longer than a row", 10, 1, longText, 10, 1, std::string(80, 'x')},
        {"empty", 5, 5, "", 0, 0, ""},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(25);
        const std::vector<uint8_t> before = videoBytes();
        fastWrite(c.text, c.row, c.column, 0x1E);
        std::vector<uint8_t> expected = before;
        // An empty expectText skips the loop, so the row 0 of the cases without a change never
        // reaches cellOffset().
        for (size_t i = 0; i < c.expectText.size(); ++i) {
            expected[cellOffset(c.expectRow, c.expectColumn + int(i))] = uint8_t(c.expectText[i]);
            expected[cellOffset(c.expectRow, c.expectColumn + int(i)) + 1] = 0x1E;
        }
        EXPECT_EQ(videoBytes(), expected);
    }
}

TEST_F(VideoTest, AttributeAndCellCopiesStayOnTheScreen) {
    fillPattern();
    const std::vector<uint8_t> before = videoBytes();

    changeAttribute(0, 5, 5, 0x4F);
    changeAttribute(-3, 5, 5, 0x4F);
    changeAttribute(10, 0, 5, 0x4F);
    EXPECT_EQ(videoBytes(), before);

    // Runs past the right edge: only the row's own cells change.
    changeAttribute(50, 7, 60, 0x4F);
    std::vector<uint8_t> expected = before;
    for (int c = 60; c <= 80; ++c) expected[cellOffset(7, c) + 1] = 0x4F;
    EXPECT_EQ(videoBytes(), expected);

    // Cells written past the last row are dropped; cells read from there
    // come back blank.
    std::vector<uint16_t> cells(300, uint16_t('z' | (0x2A << 8)));
    // Ten of the 300 cells fit into columns 71 to 80; the other 290 must not reach the memory
    // below row 25.
    writeCells(cells.data(), 25, 71, 300);
    expected = videoBytes();
    for (int c = 71; c <= 80; ++c) {
        EXPECT_EQ(expected[cellOffset(25, c)], 'z');
    }
    EXPECT_EQ(expected[cellOffset(26, 1)], before[cellOffset(26, 1)]);
    EXPECT_EQ(std::vector<uint8_t>(expected.begin() + long(cellOffset(26, 1)), expected.end()),
              std::vector<uint8_t>(before.begin() + long(cellOffset(26, 1)), before.end()));

    std::vector<uint16_t> back(20, 0);
    readCells(25, 71, back.data(), 20);
    // back[9] is column 80, the last real cell; back[10] is the first one past the screen.
    EXPECT_EQ(back[9], uint16_t('z' | (0x2A << 8)));
    EXPECT_EQ(back[10], uint16_t(' ' | (0x07 << 8)));
    // Unlike fastWrite(), writeCells() does not clip at the left: column 0 drops all five cells.
    writeCells(cells.data(), 1, 0, 5);
    writeCells(cells.data(), -2, 1, 5);
    EXPECT_EQ(videoBytes(), expected);
}

TEST_F(VideoTest, StartsInTheModeTheTerminalHeightGives) {
    struct Case {
        int terminalRows;
        int screenRows;
        // True for the taller heights here, 30 and 50 rows alike, not just for 43.
        bool lines43;
        uint16_t overwriteShape;
    } cases[] = {
        {24, 24, false, 0x0607},
        {25, 25, false, 0x0607},
        {30, 30, true, 0x0507},
        {50, 50, true, 0x0507},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminalRows);
        start(c.terminalRows);
        EXPECT_EQ(video.screenRows, c.screenRows);
        EXPECT_EQ(video.windowAreaRows, c.screenRows - 1);
        EXPECT_EQ(settings.lines43, c.lines43);
        EXPECT_EQ(video.cursorShapeOverwrite, c.overwriteShape);
        EXPECT_TRUE(video.egaPresent && video.vgaPresent);
        EXPECT_FALSE(video.snowCheck);
        EXPECT_EQ(headlessScreenRows(), c.screenRows);
    }
}

TEST_F(VideoTest, RestoreGivesBackTheStartFont) {
    start(40);
    settings.lines43 = false;
    selectLines25();
    EXPECT_EQ(video.screenRows, 25);
    // Restoring returns to the 40 rows found at the start, not to the mode selected last.
    restoreVideo();
    EXPECT_EQ(headlessScreenRows(), 40);

    start(25);
    selectLines43();
    EXPECT_TRUE(biosDataArea()[BdaEgaInfo] & 1);
    restoreVideo();
    EXPECT_EQ(headlessScreenRows(), 25);
    EXPECT_EQ(biosDataArea()[BdaEgaInfo], video.savedEgaInfo);
}

TEST_F(VideoTest, ColourTablesFollowTheAdapter) {
    // The two tables get different values so that picking the wrong one shows.
    settings.monoColours[ColourText] = 0x0A;
    settings.colourColours[ColourText] = 0x1E;
    // The colours in use are a copy, so a changed setting counts only after initVideo().
    initVideo();
    EXPECT_EQ(video.activeColours[ColourText], 0x1E);
    EXPECT_EQ(video.videoSegment, 0xB800);

    start(25, false);
    settings.monoColours[ColourText] = 0x0A;
    settings.colourColours[ColourText] = 0x1E;
    initVideo();
    EXPECT_FALSE(video.colourAdapter);
    EXPECT_EQ(video.videoSegment, 0xB000);
    EXPECT_EQ(video.activeColours[ColourText], 0x0A);
    EXPECT_EQ(video.activeColours[11], 0x01);  // underline on a monochrome screen
    EXPECT_EQ(video.cursorShapeOverwrite, 0x0B0C);
    EXPECT_EQ(video.cursorShapeInsert, 0x090C);
}

TEST_F(VideoTest, FontAttributesTakeTheLowestClass) {
    // Each colour carries its own index in the low digit, so a result tells which entry it came
    // from.
    for (int i = 0; i < 16; ++i) video.activeColours[size_t(i)] = uint8_t(0x30 + i);
    buildDerivedAttributes();
    EXPECT_EQ(video.fontAttributeTable[0], 0x30);
    // Bit 1 is set here too, yet the entry gives the plain text colour.
    EXPECT_EQ(video.fontAttributeTable[0x03], 0x30);    // bit 0 is never a font
    EXPECT_EQ(video.fontAttributeTable[1 << 1], 0x39);  // bold
    EXPECT_EQ(video.fontAttributeTable[1 << 7], 0x3F);  // italic
    // Bit n stands for colour 8 + n and the lowest bit wins: bits 3 and 7 give colour 11, hence
    // 0x3B.
    EXPECT_EQ(video.fontAttributeTable[(1 << 3) | (1 << 7)], 0x3B);
    EXPECT_EQ(video.fontAttributeTable[0xFE], 0x39);
    EXPECT_EQ(video.controlCharAttr, 0x31);
    EXPECT_EQ(video.boxTextAttrs[0], 0x35);
    EXPECT_EQ(video.boxTextAttrs[1], 0x34);
    EXPECT_EQ(video.boxFrameAttrs[0], 0x36);
    EXPECT_EQ(video.boxFrameAttrs[1], 0x34);
}

TEST_F(VideoTest, TextLinesShowControlCharactersAsLetters) {
    video.lineChars.fill(' ');
    video.lineAttrs.fill(0x07);
    video.lineChars[0] = 0x01;
    video.lineChars[1] = 'x';
    video.lineChars[2] = 0x1F;
    putTextLine(4);
    // A control character is shown 0x40 higher: 0x01 as A, 0x1F as the underscore.
    EXPECT_EQ(row(4).substr(0, 3), "Ax_");
    EXPECT_EQ(attributeAt(4, 1), video.controlCharAttr);
    EXPECT_EQ(attributeAt(4, 2), 0x07);
    EXPECT_EQ(attributeAt(4, 3), video.controlCharAttr);
}

TEST_F(VideoTest, BlockCursorPaintsItsCellAndGivesItBack) {
    settings.blockCursor = true;
    initVideo();
    // A row just below the screen means that no cell is painted yet.
    EXPECT_EQ(video.blockCursorRow, video.screenRows + 1);
    EXPECT_FALSE(headlessCursorVisible());

    video.lineChars.fill('t');
    video.lineAttrs.fill(0x17);
    // gotoCell() takes the column first, the reverse of attributeAt().
    gotoCell(5, 3);
    putTextLine(3);
    EXPECT_EQ(attributeAt(3, 5), video.activeColours[ColourBlockCursor]);
    // Drawing the row replaced the cell under the cursor, so the attribute kept for later must be
    // the new text's.
    EXPECT_EQ(video.attrUnderBlockCursor, 0x17);

    gotoCell(9, 3);
    EXPECT_EQ(attributeAt(3, 5), 0x17);
    paintBlockCursor();
    EXPECT_EQ(attributeAt(3, 9), video.activeColours[ColourBlockCursor]);

    // A cell off the screen is never painted.
    video.blockCursorRow = video.screenRows + 1;
    const std::vector<uint8_t> before = videoBytes();
    paintBlockCursor();
    unpaintBlockCursor();
    EXPECT_EQ(videoBytes(), before);
}

// A status port that shows its states in order and then stays in retrace.
const uint8_t* portSequence = nullptr;
size_t portLength = 0;
size_t portReads = 0;
uint8_t scriptedPort() {
    // With portLength 0 the sequence is never touched, so portSequence may be null.
    const uint8_t value = portReads < portLength ? portSequence[portReads] : 0x09;
    ++portReads;
    return value;
}

TEST_F(VideoTest, SnowCheckWaitsForTheRetraceOnEveryAccess) {
    video.statusPort = scriptedPort;
    portReads = 0;
    portLength = 0;
    video.snowCheck = false;
    fastWrite("abc", 1, 1, 0x07);
    EXPECT_EQ(portReads, 0u);

    video.snowCheck = true;
    fastWrite("abc", 1, 1, 0x07);
    // One read per cell: 0x09 has bit 3 set as well as bit 0, and that ends the wait at once.
    EXPECT_EQ(portReads, 3u);

    // Inside a horizontal retrace already: wait for it to end and for the
    // next one to begin.
    static const uint8_t states[] = {0x01, 0x01, 0x00, 0x00, 0x01};
    // The array is static because this global pointer outlives the test.
    portSequence = states;
    portLength = sizeof states;
    portReads = 0;
    changeAttribute(1, 1, 1, 0x70);
    // Two reads inside the running retrace, two after it, and the fifth sees the next one begin.
    EXPECT_EQ(portReads, 5u);

    // A port that never shows a retrace does not hang the editor.
    static const uint8_t never[1] = {0x00};
    portSequence = never;
    portLength = 1;
    portReads = 0;
    video.statusPort = [] { return uint8_t(0x00); };
    fastWrite("a", 2, 1, 0x07);
    EXPECT_EQ(row(2)[0], 'a');
}

TEST_F(VideoTest, DisplaySettingsFromTheConfigurationAreApplied) {
    settings.lines43 = true;
    settings.noSnowCheck = false;
    settings.blockCursor = true;
    settings.colourColours[ColourBlock] = 0x4E;
    applyDisplaySettings();
    EXPECT_EQ(video.cursorShapeOverwrite, 0x0507);
    EXPECT_TRUE(biosDataArea()[BdaEgaInfo] & 1);
    EXPECT_TRUE(settings.noSnowCheck);  // an EGA/VGA needs no retrace wait
    // The control character attribute is derived from the block colour, so this shows that the
    // derived attributes were rebuilt too.
    EXPECT_EQ(video.controlCharAttr, 0x4E);
    EXPECT_FALSE(headlessCursorVisible());

    // Started tall, the screen stays tall whatever the file says.
    start(43);
    settings.lines43 = false;
    applyDisplaySettings();
    EXPECT_TRUE(settings.lines43);
    EXPECT_EQ(video.screenRows, 43);
}

TEST_F(VideoTest, ResizeInTheTallModeTakesTheNewHeight) {
    start(30);
    // Cleared so that the flag checked below must come from the resize.
    editor.screenDirty = false;
    headlessResize(40);
    pollKeyboard();
    EXPECT_EQ(video.screenRows, 40);
    EXPECT_EQ(video.windowAreaRows, 39);
    EXPECT_TRUE(editor.screenDirty);

    // The 25-line mode keeps its rows on a taller terminal.
    start(25);
    headlessResize(35);
    pollKeyboard();
    EXPECT_EQ(video.screenRows, 25);
    // Below 25 rows the 25-line mode does follow the terminal.
    headlessResize(24);
    pollKeyboard();
    EXPECT_EQ(video.screenRows, 24);
}

TEST_F(VideoTest, ScrollAreaIsCutToTheScreen) {
    fillPattern();
    const std::string row3 = row(3);
    // One line up within rows 2 to 4: row 3 moves to row 2 and row 4 comes in blank. Columns -5 to
    // 200 are cut to 1 to 80.
    scrollArea(1, 2, -5, 4, 200, 0x07);
    EXPECT_EQ(row(2), row3);
    EXPECT_EQ(row(4), std::string(80, ' '));
    const std::vector<uint8_t> before = videoBytes();
    scrollArea(1, 30, 1, 40, 80, 0x07);
    // Scrolling by zero lines leaves the area alone instead of clearing it.
    scrollArea(0, 2, 1, 4, 80, 0x07);
    EXPECT_EQ(videoBytes(), before);
}

}  // namespace

/*
 * Checks the status line and the tab line below it as text read back from the screen. Each test
 * sets fields of the current window, and sometimes of the global editor state, has
 * drawWindowStatusLine() draw them and compares the row. Screen columns count from 1 but string
 * positions from 0, so column 24 is position 23.
 */
#include <gtest/gtest.h>

#include "tests/core/windowsFixture.h"
#include "core/windows.h"
#include "platform/cp437.h"
#include "screen/statusLine.h"

using namespace meridox;

namespace {

struct StatusLineTest : WindowsFixture {
    Window* w = nullptr;
    void SetUp() override {
        WindowsFixture::SetUp();
        w = current();
        setText({"erste Zeile", "zweite"});
    }
    std::string status() {
        drawWindowStatusLine(w);
        return row(w->topRow);
    }
};

TEST_F(StatusLineTest, EveryFieldAtItsColumn) {
    Line* second = lineAt(w, 2);
    w->fileName = "/home/anna/texte/brief.txt";
    w->showPageBreaks = true;
    w->gutterWidth = 1;
    w->wordWrap = true;
    w->justify = true;
    w->insertMode = false;
    w->currentLine = second;
    // Set by hand although the text has only two lines: the field shows the stored number and
    // counts nothing.
    w->lineNumber = 17;
    w->cursorColumn = 123;
    setPageNumber(second, 4);
    editor.printing = true;
    toggleZoom(true);

    const std::string s = status();
    // Starting from 80 blanks, the comparison also fails when a field spills into the gap beside
    // it.
    std::string expected(80, ' ');
    const auto put = [&](int column, std::string_view text) {
        expected.replace(size_t(column - 1), text.size(), text);
    };
    put(1, "\x10Z\x11");
    put(5, "brief.txt");
    put(24, "Zl");
    put(27, "17");
    put(33, "Sp");
    put(37, "123");
    put(41, "Seite");
    put(47, "4");
    put(51, "Übers"_cp);
    put(58, "E-rück"_cp);
    put(65, "Umbr");
    put(70, "Block");
    put(78, "\x10P\x11");
    EXPECT_EQ(s, expected);
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(attributeAt(w->topRow, c), 0x70) << c;
}

TEST_F(StatusLineTest, FieldsThatDependOnTheModes) {
    struct Case {
        const char* what;
        void (*set)(Window*);
        int column;
        std::string text;
    };
    // Long line numbers are cut, not rounded: 999999 gives 999k and 12345678 gives 12M, padded so
    // that Sp stays in column 33. Trailing blanks in a text are part of the check.
    const Case cases[] = {
        {"insert", [](Window* x) { x->insertMode = true; }, 51, std::string("E-füg"_cp)},
        {"no auto indent", [](Window* x) { x->autoIndent = false; }, 58, "      "},
        {"no word wrap",
         [](Window* x) {
             // Ten blanks cover both Umbr and Block: justification is not shown while word wrap is
             // off.
             x->wordWrap = false;
             x->justify = true;
         },
         65, "          "},
        {"margin release",
         [](Window* x) {
             x->wordWrap = true;
             x->justify = true;
             editor.marginRelease = true;
         },
         65, "Rand freig.  "},
        {"line number 0", [](Window* x) { x->lineNumber = 0; }, 27, ".. "},
        {"beyond the page length",
         [](Window* x) {
             x->showPageBreaks = true;
             x->pageLength = 10;
             x->lineNumber = 11;
         },
         27, ".. "},
        {"page 0", [](Window* x) { x->showPageBreaks = true; }, 41, "Seite ..  "},
        {"recording",
         [](Window*) {
             // With both flags set, the recording mark wins over the printing mark in column 78.
             editor.macroRecording = true;
             editor.printing = true;
         },
         78, "\x10R\x11"},
        {"not zoomed", [](Window*) {}, 1, "    "},
        {"five digits", [](Window* x) { x->lineNumber = 99999; }, 27, "99999 Sp"},
        {"six digits", [](Window* x) { x->lineNumber = 999999; }, 27, "999k  Sp"},
        {"seven digits", [](Window* x) { x->lineNumber = 1234567; }, 27, "1234k Sp"},
        {"eight digits", [](Window* x) { x->lineNumber = 12345678; }, 27, "12M   Sp"},
    };
    for (const Case& c : cases) {
        // Back to the defaults for each case, or a mode set by one would show in the next.
        editor = EditorState{};
        applyWindowDefaults(w);
        w->currentLine = w->topLine;
        c.set(w);
        EXPECT_EQ(status().substr(size_t(c.column - 1), c.text.size()), c.text) << c.what;
    }
}

TEST_F(StatusLineTest, TheFontCodeUnderTheCursor) {
    // The literal is split because \x02b would be read as a single hex escape.
    setText(
        {"a\x02"
         "b"});
    w->showFonts = true;
    w->cursorColumn = 2;
    EXPECT_EQ(status().substr(77, 3), "^B ");
    // Only in the current window, and only on a control character.
    w->cursorColumn = 3;
    EXPECT_EQ(status().substr(77, 3), "   ");
    w->cursorColumn = 2;
    w->showFonts = false;
    EXPECT_EQ(status().substr(77, 3), "   ");
}

TEST_F(StatusLineTest, LongFileNamesAreShortenedWithAMark) {
    struct Case {
        std::string name;
        std::string shown;  // the 19 columns from 5 on, up to "Zl"
    };
    // Names of up to 18 characters fit. One of 19 keeps its first nine and last eight around the
    // mark, again 18, so column 23 stays blank before Zl.
    const Case cases[] = {
        {"/tmp/kurz.txt", "kurz.txt           "},
        {"/tmp/achtzehn_zeichen", "achtzehn_zeichen   "},
        {"genau_achtzehn_ze.", "genau_achtzehn_ze. "},
        {"genau_neunzehn_zei.", std::string("genau_neu") + "\xAF" + "ehn_zei. "},
        {"/srv/ein_sehr_langer_dateiname_2024.txt", std::string("ein_sehr_") + "\xAF" + "2024.txt "},
        {"/daten/", "                   "},
    };
    for (const Case& c : cases) {
        w->fileName = c.name;
        const std::string s = status();
        EXPECT_EQ(s.substr(4, 19), c.shown) << c.name;
        EXPECT_EQ(s.substr(23, 2), "Zl") << c.name;
    }
}

TEST_F(StatusLineTest, TheTabLine) {
    w->showTabLine = true;
    updateFirstTextRow(w);
    // Stops at 9, 17, 25 and so on, which are positions 8, 16, 24 in the row string.
    for (size_t i = 0; i < w->tabStops.size(); ++i) w->tabStops[i] = int(i) * 8 + 9;
    drawWindowStatusLine(w);
    std::string tabs = row(3);
    EXPECT_EQ(tabs.substr(0, 10), "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4");
    EXPECT_EQ(tabs[16], '\xC2');
    EXPECT_EQ(tabs[72], '\xC2');
    EXPECT_EQ(attributeAt(3, 9), 0x70);

    // With word wrap only the stops between the margins, and L and R.
    w->wordWrap = true;
    w->permanentLeftMargin = 5;
    // 41 is also a tab stop (9 + 4 * 8), so R has to win over the stop mark there; stop 49 lies
    // outside the margins and is not marked.
    w->rightMargin = 41;
    drawWindowStatusLine(w);
    tabs = row(3);
    EXPECT_EQ(tabs[4], 'L');
    EXPECT_EQ(tabs[40], 'R');
    EXPECT_EQ(tabs[8], '\xC2');
    EXPECT_EQ(tabs[32], '\xC2');
    EXPECT_EQ(tabs[48], '\xC4');

    // Scrolled right, and with the gutter: the marks follow the text.
    w->wordWrap = false;
    // Four columns are scrolled off and the gutter adds one: 9 - 4 + 1 = 6.
    w->leftColumn = 5;
    w->gutterWidth = 1;
    drawWindowStatusLine(w);
    tabs = row(3);
    EXPECT_EQ(tabs[5], '\xC2');  // stop 9 in screen column 6
    EXPECT_EQ(tabs[0], '\xC4');
}

}  // namespace

// Letter case at the cursor and in the block, font codes at the cursor and
// around the block, and the fonts named at the cursor.
#include "edit/caseAndFonts.h"

#include "core/textKind.h"
#include "platform/cp437.h"
#include "tests/edit/editFixture.h"
#include "screen/messageLine.h"

using namespace meridox;

namespace {

struct CaseAndFontsTest : EditFixture {
    // UTF-8 as cells of the window's text, and back.
    std::string cellsIn(std::string_view utf8) const {
        std::string cells;
        for (size_t i = 0; i < utf8.size();) {
            const long c = decodeUtf8(utf8, i);
            cells.push_back(char(holdInText(w, char32_t(c))));
        }
        return cells;
    }
    std::string utf8Of(const std::string& cells) const {
        std::string out;
        for (char ch : cells) appendUtf8(out, characterOfCell(cellsOf(w), uint8_t(ch)));
        return out;
    }
};

TEST_F(CaseAndFontsTest, CaseAtTheCursorKnowsTheUmlauts) {
    struct Case {
        const char* text;
        void (*command)();
        const char* after;
    };
    const Case cases[] = {
        {"\x84x", caseUpper, "\x8Ex"},                                   // ä -> Ä
        {"\x8Ex", caseLower, "\x84x"},                                   // Ä -> ä
        {"\xE1x", caseToggle, "\xE1x"},                                  // ß stays
        {"ax", caseToggle, "Ax"},       {"\x9Ax", caseToggle, "\x81x"},  // Ü -> ü
        {"1x", caseUpper, "1x"},
    };
    for (const Case& c : cases) {
        setText({c.text});
        cursorTo(1, 1);
        run(c.command);
        EXPECT_EQ(text()[0], c.after) << c.text;
        EXPECT_EQ(w->cursorColumn, 1);
        EXPECT_TRUE(w->modified);
    }
}

// A UTF-8 text's case follows its characters; a code page 437 text knows
// only A-Z and the umlauts.
TEST_F(CaseAndFontsTest, CaseFollowsTheCharactersOfAUtf8Text) {
    struct Case {
        const char* text;  // UTF-8
        void (*command)();
        const char* after;  // UTF-8
        bool utf8;
    };
    const Case cases[] = {
        {"\xC3\xA9x", caseUpper, "\xC3\x89x", true},          // é -> É
        {"\xC5\x93x", caseUpper, "\xC5\x92x", true},          // œ -> Œ, a new cell
        {"\xC5\xA0x", caseToggle, "\xC5\xA1x", true},         // Š -> š
        {"\xCE\xB2x", caseUpper, "\xCE\x92x", true},          // β -> Β
        {"\xC3\x9Fx", caseUpper, "\xC3\x9Fx", true},          // ß stays
        {"\xE2\x82\xACx", caseLower, "\xE2\x82\xACx", true},  // € has no case
        {"\xC3\xA9x", caseUpper, "\xC3\xA9x", false},         // é stays in code page 437
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.utf8) {
            w->encoding = TextEncoding::Utf8;
            w->cellTable = makeCellTable();
        } else {
            w->encoding = TextEncoding::Cp437;
            w->cellTable = nullptr;
        }
        setText({cellsIn(c.text)});
        cursorTo(1, 1);
        run(c.command);
        EXPECT_EQ(utf8Of(text()[0]), c.after);
    }
}

TEST_F(CaseAndFontsTest, CaseInTheBlockChangesExactlyItsCells) {
    setText({"abcdefgh", "ijkl"});
    markBlock(lineAt(1), 3, lineAt(1), 6);
    cursorTo(1, 4);
    run(caseToggle);
    EXPECT_EQ(text()[0], "abCDEfgh");
    markBlock(lineAt(1), 7, lineAt(2), 3);
    cursorTo(2, 1);
    run(caseUpper);
    EXPECT_EQ(text(), (std::vector<std::string>{"abCDEfGH", "IJkl"}));
}

TEST_F(CaseAndFontsTest, FontCodesGoAroundTheCursorOrTheBlock) {
    setText({"abc"});
    cursorTo(1, 2);
    run([] { insertFontCode(0x02); });
    EXPECT_EQ(text()[0],
              "a\x02\x02"
              "bc");
    EXPECT_EQ(w->cursorColumn, 3);
    EXPECT_TRUE(lineAt(1)->flags & LineHasFontCodes);

    setText({"abcd"});
    markBlock(lineAt(1), 2, lineAt(1), 4);
    cursorTo(1, 1);
    run([] { insertFontCode(0x02); });
    EXPECT_EQ(text()[0],
              "a\x02"
              "bc\x02"
              "d");
    EXPECT_TRUE(block.blockHidden);
    EXPECT_EQ(w->cursorColumn, 1);
    EXPECT_TRUE(w->insertMode);
}

TEST_F(CaseAndFontsTest, TheFontsAtTheCursorAreNamed) {
    w->showFonts = true;
    setText(
        {"x\x02"
         "fett\x13"
         "beide\x13\x02 aus"});
    struct Case {
        int column;
        std::string shown;
    };
    const Case cases[] = {
        {1, messageText(Msg::ColourRoleText)},
        {4, messageText(Msg::ColourRoleBold)},
        {9, messageText(Msg::ColourRoleBold) + "+" + messageText(Msg::ColourRoleUnderline).substr(1)},
        // A closing code right at the cursor still counts.
        {13, messageText(Msg::ColourRoleBold) + "+" + messageText(Msg::ColourRoleUnderline).substr(1)},
        {16, messageText(Msg::ColourRoleText)},
    };
    for (const Case& c : cases) {
        cursorTo(1, c.column);
        pushKeys("x");  // the key that ends the display
        run(showFontOfCursor);
        EXPECT_EQ(row(1).substr(0, c.shown.size()), c.shown) << c.column;
        flushKeys();
    }
    w->showFonts = false;
    run(showFontOfCursor);
    EXPECT_TRUE(shownMessage(Msg::SwitchOnFontDisplay));
}

}  // namespace

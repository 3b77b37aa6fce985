/*
 * Checks the 218-byte settings image in both directions: what buildSettingsImage writes and what
 * readSettingsImage accepts. The first test fixes the position of the header and of every field,
 * and the later ones patch bytes at those absolute offsets, so a layout change has to be followed
 * through all of them. Reading works at two levels: a wrong length or fixed header refuses the
 * whole image and leaves the target alone, while a bad field behind a good header only falls back
 * to its default. Fields that depend on each other, such as margins or page lengths, are judged
 * together. The last test feeds random field bytes to the same rules.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "config/configFile.h"
#include "config/settings.h"

using namespace meridox;

namespace {

// Takes ints so that the tables can mix hex and decimal without narrowing errors. Each value is
// cut to its low eight bits, so anything above 255 would be changed silently.
std::vector<uint8_t> hex(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

TEST(SettingsImage, DefaultsGiveTheFileBytes) {
    const ConfigImage image = buildSettingsImage(Settings{});
    // Fatal on purpose: the code below slices at offset 146 and would run past the end of a
    // shorter image.
    ASSERT_EQ(image.size(), 218u);

    const std::string header(image.begin(), image.begin() + 146);
    // The explicit length 4 is needed because the second byte is NUL; without it the string would
    // end after the first character.
    EXPECT_EQ(header.substr(0, 4), std::string("\x20\x00\r\n", 4));
    EXPECT_EQ(header.substr(4, 54), "MERIDOX-Konfigurationsdatei, bitte nicht bearbeiten!\r\n");
    // The maker's block: a 60- and a 23-character line, naming the maker.
    EXPECT_EQ(header.substr(118, 2), "\r\n");
    // The pieces join without gaps: 58 + 60 = 118 for the first CR LF, 120 + 23 = 143 for the
    // closing one, and ^Z at 145 makes the header 146 bytes. Only the name is looked for, as the
    // reader does not insist on the wording here.
    EXPECT_NE(header.substr(58, 60).find("MERIDOX"), std::string::npos);
    EXPECT_NE(header.substr(120, 23).find("MERIDOX"), std::string::npos);
    EXPECT_EQ(header.substr(143, 3), "\r\n\x1A");
    EXPECT_EQ(header.find('\x1A'), 145u);  // a listing stops at the end of the header

    // A field's bytes a row.
    // clang-format off
    const std::vector<uint8_t> expected = hex({
        0x14, 0x00,                    // 146 undo buffer 20
        0x00, 0x00, 0x00, 0x00,        // 148 no default extension
        0x08, 0x00,                    // 152 tab width 8
        1, 0, 0, 0, 1, 0, 1, 0,        // 154 tabs read, written, port, to file, formatting, WordStar, keys, zoom
        1, 1, 0, 0, 0, 0, 1, 0,        // 162 insert, indent, wrap, justify, page breaks, fonts, fixed tabs, tab line
        0x08, 0x00, 0x4E, 0x00,        // 170 margins 8 and 78
        0x03, 0x00, 0x03, 0x00,        // 174 blank lines 3 and 3
        0x42, 0x00, 1,                 // 178 page length 66, compress
        0xFF, 0x00,                    // 181 display block tag
        0x07, 0x0F, 0x70, 0x07, 0x70, 0x07, 0x0F, 0x70, 0x0F, 0x0F, 0x0F, 0x01, 0x0F, 0x0F, 0x0F, 0x0F,
        0x07, 0x0F, 0x70, 0x07, 0x70, 0x07, 0x0F, 0x70, 0x0F, 0x0F, 0x0F, 0x01, 0x0F, 0x0F, 0x0F, 0x0F,
        0, 0, 0,                       // 215 snow check, block cursor, 43 lines
    });
    // clang-format on
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 146, image.end()), expected);
}

// Moves the settings away from their defaults while staying valid, so that nothing is reset on
// reading. Two fields keep their default of true: compressSpaces, because justify is dropped
// without it, and fixedTabs, because showTabLine is.
Settings everythingChanged() {
    Settings s;
    s.undoBufferSize = 32767;
    s.defaultExtension = "TXT";
    s.tabWidth = 100;
    s.readTabsAsSpaces = false;
    s.writeSpacesAsTabs = true;
    s.printerPort = 1;
    s.printToFile = true;
    s.printFormatting = false;
    s.readWordStarFormat = true;
    s.showKeysInMenus = false;
    s.zoomNewWindows = true;
    WindowDefaults& d = s.windowDefaults;
    d.insertMode = false;
    d.autoIndent = false;
    d.wordWrap = true;
    d.justify = true;
    d.showPageBreaks = true;
    d.showFonts = true;
    d.fixedTabs = true;
    d.showTabLine = true;
    // The highest pair that passes: the left margin must be below the right one, which may be at
    // most 999.
    d.permanentLeftMargin = 998;
    d.rightMargin = 999;
    // Exactly at the limit: 0 + 383 blank lines plus one line of text fill the maximum page length
    // of 384.
    d.topBlankLines = 0;
    d.bottomBlankLines = 383;
    d.pageLength = 384;
    d.compressSpaces = true;
    // Two different bytes, so a lost high byte or a reader and writer that disagree on the byte
    // order would show.
    s.displayBlockTag = 0x1234;
    for (int i = 0; i < 16; ++i) {
        // The 32 entries all differ, F0h to FFh here and 0 to 45 in the other table, so swapped
        // tables or a shift by one entry cannot go unnoticed.
        s.monoColours[size_t(i)] = uint8_t(0xF0 + i);
        s.colourColours[size_t(i)] = uint8_t(i * 3);
    }
    s.noSnowCheck = true;
    s.blockCursor = true;
    s.lines43 = true;
    return s;
}

TEST(SettingsImage, RoundTrip) {
    const Settings changed = everythingChanged();
    const ConfigImage image = buildSettingsImage(changed);
    // Starts from the defaults, so a changed field that either side forgets keeps its default and
    // breaks the comparison.
    Settings back;
    ASSERT_TRUE(readSettingsImage(image, back));
    EXPECT_TRUE(back == changed);
}

TEST(SettingsImage, OnlyAFileWithTheFixedHeaderIsTaken) {
    const ConfigImage good = buildSettingsImage(everythingChanged());
    struct Case {
        const char* what;
        // Works on a vector because some cases change the length as well as the contents.
        std::function<void(std::vector<uint8_t>&)> damage;
        bool taken;
    };
    // Offsets count from the start of the image: 57 is the LF that ends the title, 143 the CR
    // before ^Z. The XOR at 20 turns the letter a into A, so the title must match in case too.
    const Case cases[] = {
        {"as written", [](auto&) {}, true},
        {"one byte short", [](auto& b) { b.pop_back(); }, false},
        {"one byte long", [](auto& b) { b.push_back(0); }, false},
        {"empty", [](auto& b) { b.clear(); }, false},
        {"length word", [](auto& b) { b[0] = 0x21; }, false},
        {"title", [](auto& b) { b[20] ^= 0x20; }, false},
        {"title line end", [](auto& b) { b[57] = ' '; }, false},
        {"closing ^Z", [](auto& b) { b[145] = 0; }, false},
        {"closing CR LF", [](auto& b) { b[143] = ' '; }, false},
        // Another maker's wording is no damage.
        {"maker's block", [](auto& b) { std::fill(b.begin() + 58, b.begin() + 118, uint8_t('x')); }, true},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so damage does not pile up from one to the next.
        std::vector<uint8_t> bytes(good.begin(), good.end());
        c.damage(bytes);
        Settings into;
        into.tabWidth = 42;  // shows whether anything was taken
        // 42 is neither the default 8 nor the 100 stored in the image. If it survives, a refused
        // image was turned down before the tab width was written.
        EXPECT_EQ(readSettingsImage(bytes, into), c.taken) << c.what;
        if (c.taken) EXPECT_TRUE(into == everythingChanged()) << c.what;
        else EXPECT_EQ(into.tabWidth, 42) << c.what;
    }
}

// Values that the editor's own commands could never have stored give the
// compiled defaults; every other value is taken as it is.
TEST(SettingsImage, ValuesOutsideTheirRangesAreNotTaken) {
    const Settings defaults;
    const WindowDefaults& dd = defaults.windowDefaults;
    // Bytes laid over the image from an absolute offset, header included. One patch may run across
    // neighbouring fields, as {1, 1} at 164 sets both word wrap and justify.
    struct Patch {
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    // Several patches serve rules that join distant fields, such as justify at 165 and space
    // compression at 180.
    struct Case {
        const char* what;
        std::vector<Patch> patches;
        std::function<bool(const Settings&)> holds;
    };
    // Low byte first, as in the image: 385 (181h) becomes 81 01, and -3 becomes FD FF.
    auto word = [](int v) { return std::vector<uint8_t>{uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF)}; };
    // The lambda keeps only a view of the text, so pass literals; a temporary string would be gone
    // by the time the check runs.
    auto ext = [](std::string_view e) { return [e](const Settings& s) { return s.defaultExtension == e; }; };
    // Checks both margins, since a bad pair is replaced as a whole: 10 and 1000 give 8 and 78, not
    // 10 and 78.
    auto margins = [](int l, int r) {
        return [l, r](const Settings& s) {
            return s.windowDefaults.permanentLeftMargin == l && s.windowDefaults.rightMargin == r;
        };
    };
    // The three page values also stand or fall together. 3 + 3 blank lines and one text line need
    // a length of 7; with 6, all three return to 3, 3 and 66.
    auto page = [](int t, int b, int p) {
        return [t, b, p](const Settings& s) {
            const auto& d = s.windowDefaults;
            return d.topBlankLines == t && d.bottomBlankLines == b && d.pageLength == p;
        };
    };
    // Flags accept only 0 and 1, and any other byte gives that flag's own default: 2 at 154 reads
    // as true, FFh at 155 as false. An extension is a length byte and three characters; bytes
    // behind the length are ignored, and txt is raised to TXT. A dependent flag is dropped alone,
    // so justify without compression goes while word wrap stays.
    const Case cases[] = {
        {"undo -1", {{146, word(-1)}}, [](const Settings& s) { return s.undoBufferSize == 20; }},
        {"undo 0", {{146, word(0)}}, [](const Settings& s) { return s.undoBufferSize == 0; }},
        {"extension txt", {{148, {3, 't', 'x', 't'}}}, ext("TXT")},
        {"extension length 4", {{148, {4, 'A', 'B', 'C'}}}, ext("")},
        {"extension length 255", {{148, {255, 'A', 'B', 'C'}}}, ext("")},
        {"extension *", {{148, {1, '*', 0, 0}}}, ext("")},
        {"extension ?", {{148, {2, 'A', '?', 0}}}, ext("")},
        {"extension with blank", {{148, {3, 'A', ' ', 'B'}}}, ext("")},
        {"extension with dot", {{148, {2, '.', 'A', 0}}}, ext("")},
        {"extension with slash", {{148, {2, '/', 'A', 0}}}, ext("")},
        {"extension with NUL", {{148, {2, 'A', 0, 0}}}, ext("")},
        {"extension empty, junk behind", {{148, {0, 'X', 'Y', 'Z'}}}, ext("")},
        {"extension umlaut", {{148, {1, 0x8E, 0, 0}}}, ext("\x8E")},
        {"tab 0", {{152, word(0)}}, [](const Settings& s) { return s.tabWidth == 8; }},
        {"tab 101", {{152, word(101)}}, [](const Settings& s) { return s.tabWidth == 8; }},
        {"tab 1", {{152, word(1)}}, [](const Settings& s) { return s.tabWidth == 1; }},
        {"tab -3", {{152, word(-3)}}, [](const Settings& s) { return s.tabWidth == 8; }},
        {"flag 2", {{154, {2}}}, [](const Settings& s) { return s.readTabsAsSpaces; }},
        {"flag FFh", {{155, {0xFF}}}, [](const Settings& s) { return !s.writeSpacesAsTabs; }},
        {"flag 1", {{155, {1}}}, [](const Settings& s) { return s.writeSpacesAsTabs; }},
        {"port LPT2", {{156, {1}}}, [](const Settings& s) { return s.printerPort == 1; }},
        {"port 3", {{156, {2}}}, [](const Settings& s) { return s.printerPort == 0; }},
        {"insert flag 7",
         {{162, {7}}},
         [&](const Settings& s) { return s.windowDefaults.insertMode == dd.insertMode; }},
        {"justify without wrap", {{165, {1}}}, [](const Settings& s) { return !s.windowDefaults.justify; }},
        {"justify with wrap", {{164, {1, 1}}}, [](const Settings& s) { return s.windowDefaults.justify; }},
        {"justify without compress",
         {{164, {1, 1}}, {180, {0}}},
         [](const Settings& s) { return !s.windowDefaults.justify && s.windowDefaults.wordWrap; }},
        {"tab line without fixed tabs",
         {{168, {0, 1}}},
         [](const Settings& s) { return !s.windowDefaults.showTabLine; }},
        {"tab line with fixed tabs", {{168, {1, 1}}}, [](const Settings& s) { return s.windowDefaults.showTabLine; }},
        {"margins 10 70", {{170, {10, 0, 70, 0}}}, margins(10, 70)},
        {"margins 1 999", {{170, {1, 0, 0xE7, 0x03}}}, margins(1, 999)},
        {"left margin 0", {{170, {0, 0, 70, 0}}}, margins(8, 78)},
        {"margins equal", {{170, {70, 0, 70, 0}}}, margins(8, 78)},
        {"margins crossed", {{170, {70, 0, 10, 0}}}, margins(8, 78)},
        {"right margin 1000", {{170, {10, 0, 0xE8, 0x03}}}, margins(8, 78)},
        {"page 0 0 1", {{174, {0, 0, 0, 0, 1, 0}}}, page(0, 0, 1)},
        {"page 3 3 7", {{174, {3, 0, 3, 0, 7, 0}}}, page(3, 3, 7)},
        {"page 3 3 6", {{174, {3, 0, 3, 0, 6, 0}}}, page(3, 3, 66)},
        {"page length 385", {{178, word(385)}}, page(3, 3, 66)},
        {"page length 384", {{178, word(384)}}, page(3, 3, 384)},
        {"top blank -1", {{174, word(-1)}}, page(3, 3, 66)},
        {"bottom blank 32767", {{176, word(32767)}}, page(3, 3, 66)},
        {"display tag", {{181, {0x34, 0x12}}}, [](const Settings& s) { return s.displayBlockTag == 0x1234; }},
        {"any colour byte",
         {{183, {0x00, 0xFF, 0x8F}}},
         [](const Settings& s) {
             return s.monoColours[0] == 0x00 && s.monoColours[1] == 0xFF && s.monoColours[2] == 0x8F;
         }},
        {"43 lines 2", {{217, {2}}}, [](const Settings& s) { return !s.lines43; }},
        {"block cursor 1", {{216, {1}}}, [](const Settings& s) { return s.blockCursor; }},
    };
    for (const auto& c : cases) {
        // Built anew from the defaults, so whatever a case does not patch is valid and earlier
        // patches are gone.
        ConfigImage image = buildSettingsImage(defaults);
        for (const auto& p : c.patches) std::copy(p.bytes.begin(), p.bytes.end(), image.begin() + ptrdiff_t(p.offset));
        Settings into;
        // Must succeed even for bad values, because the patches leave the header intact and a bad
        // field does not refuse the file.
        ASSERT_TRUE(readSettingsImage(image, into)) << c.what;
        EXPECT_TRUE(c.holds(into)) << c.what;
    }
}

}  // namespace

namespace {

// Whatever follows a valid header, the settings taken are ones the
// editor's own commands could have made.
TEST(SettingsImage, AnyBytesGiveUsableSettings) {
    // The fixed seed repeats the same sequence on each run, so a reported round can be reproduced.
    std::mt19937 random(218);
    const ConfigImage header = buildSettingsImage(Settings{});
    for (int round = 0; round < 2000; ++round) {
        // Keeps the valid header and replaces only what follows. Mixing in values 0 to 3 makes
        // about one byte in twelve zero instead of one in 256, which lets far more words have a
        // zero high byte and land in range.
        ConfigImage image = header;
        // Small values now and then, so that the in-range paths are hit too.
        for (size_t i = ConfigHeaderSize; i < image.size(); ++i)
            image[i] = uint8_t(random() % 3 == 0 ? random() % 4 : random());
        Settings s;
        ASSERT_TRUE(readSettingsImage(image, s));
        const WindowDefaults& d = s.windowDefaults;
        ASSERT_TRUE(s.undoBufferSize >= 0 && s.undoBufferSize <= 32767) << round;
        ASSERT_LE(s.defaultExtension.size(), 3u) << round;
        for (char c : s.defaultExtension) {
            // The cast matters where char is signed: 8Eh would otherwise compare as negative and
            // fail, although it is an accepted character.
            ASSERT_GE(uint8_t(c), 0x21) << round;
            ASSERT_EQ(std::string_view("*?./").find(c), std::string_view::npos) << round;
            ASSERT_FALSE(c >= 'a' && c <= 'z') << round;
        }
        ASSERT_TRUE(s.tabWidth >= 1 && s.tabWidth <= 100) << round;
        ASSERT_TRUE(s.printerPort == 0 || s.printerPort == 1) << round;
        ASSERT_TRUE(d.permanentLeftMargin >= 1 && d.permanentLeftMargin < d.rightMargin && d.rightMargin <= 999);
        ASSERT_TRUE(d.topBlankLines >= 0 && d.bottomBlankLines >= 0);
        // The 1 stands for the line of text that must remain between the blank lines.
        ASSERT_TRUE(d.topBlankLines + d.bottomBlankLines + 1 <= d.pageLength && d.pageLength <= 384) << round;
        ASSERT_TRUE(!d.justify || (d.wordWrap && d.compressSpaces)) << round;
        ASSERT_TRUE(!d.showTabLine || d.fixedTabs) << round;
    }
}

}  // namespace

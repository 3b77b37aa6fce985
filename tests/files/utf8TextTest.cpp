// UTF-8 texts through the file code: which files are decoded, what their
// lines hold, and what goes back to the disk.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/block.h"
#include "core/textKind.h"
#include "files/emergencySave.h"
#include "files/fileCommands.h"
#include "tests/files/filesFixture.h"
#include "files/textReader.h"
#include "platform/cp437.h"

using namespace meridox;

namespace {

using Lines = std::vector<std::string>;

std::string repeat(std::string_view s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Code page 437 cells as the UTF-8 of their characters, worked out from the
// table alone.
std::string utf8Of(std::string_view cells) {
    std::string out;
    for (char ch : cells) {
        if (uint8_t(ch) < 0x80) out.push_back(ch);
        else appendUtf8(out, cp437ToUnicode[uint8_t(ch)]);
    }
    return out;
}

const std::string Gruesse =
    "Gr\xC3\xBC\xC3\x9F"
    "e";  // "Grüße" in UTF-8
const std::string GruesseCells =
    "Gr\x81\xE1"
    "e";

}  // namespace

TEST_F(FilesTest, Utf8TextsAreDecodedAndGoBackAsTheyCame) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
        LineEnds lineEnds;
        std::string saved;
    };
    const std::vector<Case> cases = {
        {"DosText",
         Gruesse + "\r\n\xE2\x94\x80\xE2\x94\xBC\r\n",
         {GruesseCells, "\xC4\xC5", ""},
         LineEnds::Dos,
         Gruesse + "\r\n\xE2\x94\x80\xE2\x94\xBC\r\n\x1A"},
        {"DosTextWithoutLastLineEnd", "\xC3\xA4\r\nb", {"\x84", "b", ""}, LineEnds::Dos, "\xC3\xA4\r\nb\r\n\x1A"},
        {"NoLineEndAtAll", "\xC3\xA4", {"\x84"}, LineEnds::Unix, "\xC3\xA4"},
        {"UnixText", Gruesse + "\nzwei\n", {GruesseCells, "zwei"}, LineEnds::Unix, Gruesse + "\nzwei\n"},
        // The Ctrl-Z of a DOS text ends it as a byte.
        {"DosTextEndsAtCtrlZ", Gruesse + "\r\n\x1A", {GruesseCells, ""}, LineEnds::Dos, Gruesse + "\r\n\x1A"},
        {"NoBreakSpaceIsNoBlank", "a\xC2\xA0\n", {"a\xFF"}, LineEnds::Unix, "a\xC2\xA0\n"},
        // Characters code page 437 lacks take the cells given away first,
        // the light shade's (B0h) and on, in the order they come.
        {"QuotesDashAndEuro",
         "\xE2\x80\x9EPreis\xE2\x80\x9C \xE2\x80\x93 5 \xE2\x82\xAC\n",
         {"\xB0Preis\xB1 \xB2 5 \xB3"},
         LineEnds::Unix,
         "\xE2\x80\x9EPreis\xE2\x80\x9C \xE2\x80\x93 5 \xE2\x82\xAC\n"},
        {"PolishLetters",
         Gruesse + " aus \xC5\x81\xC3\xB3"
                   "d\xC5\xBA\r\n",
         {GruesseCells + " aus \xB0\xA2"
                         "d\xB1",
          ""},
         LineEnds::Dos,
         Gruesse + " aus \xC5\x81\xC3\xB3"
                   "d\xC5\xBA\r\n\x1A"},
        {"SectionSign",
         "\xC2\xA7 1 " + Gruesse + "\n",
         {"\xB0 1 " + GruesseCells},
         LineEnds::Unix,
         "\xC2\xA7 1 " + Gruesse + "\n"},
        {"Ascii", "nur ASCII\n", {"nur ASCII"}, LineEnds::Unix, "nur ASCII\n"},
        // The characters code page 437 shows on control bytes take high
        // cells; the control bytes stay control bytes (a Ctrl-Z ends no
        // Unix text, a Ctrl-U is no abort key).
        {"ArrowAndSectionSign",
         "\xC3\xA4\nb\xE2\x86\x92"
         "c \xC2\xA7 1\n",
         {"\x84",
          "b\xB0"
          "c \xB1 1"},
         LineEnds::Unix,
         "\xC3\xA4\nb\xE2\x86\x92"
         "c \xC2\xA7 1\n"},
        {"DosTextWithGlyphs",
         "\xC2\xB6 " + Gruesse + " \xE2\x86\x92\r\n",
         {"\xB0 " + GruesseCells + " \xB1", ""},
         LineEnds::Dos,
         "\xC2\xB6 " + Gruesse + " \xE2\x86\x92\r\n\x1A"},
        {"FontCodes",
         "\x02" + Gruesse + "\x02 \x13\xC2\xA7\x13\n",
         {"\x02" + GruesseCells + "\x02 \x13\xB0\x13"},
         LineEnds::Unix,
         "\x02" + Gruesse + "\x02 \x13\xC2\xA7\x13\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("text.txt", c.bytes);
        load("text.txt");
        EXPECT_EQ(current()->encoding, TextEncoding::Utf8);
        EXPECT_EQ(current()->lineEnds, c.lineEnds);
        EXPECT_EQ(text(), c.lines);
        EXPECT_FALSE(current()->modified);
        current()->modified = true;
        save();
        EXPECT_EQ(readFile("text.txt"), c.saved);
    }
}

TEST_F(FilesTest, OtherFilesAreTakenByteForByte) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"CodePage437",
         "Gr\x81\xE1"
         "e\r\n"},
        {"InvalidUtf8", Gruesse + " \xC3(\n"},
        {"Overlong", "\xC0\xAF\n"},
        {"CutAtTheEnd", Gruesse + "\xC3"},
        {"CtrlZCutsASequence", "a\xC3\x1A\xA4\r\n"},
        // A control byte that DOS showed as a character (15h the section
        // sign) is no UTF-8 text's.
        {"RawCtrlZInAUnixText",
         "a\nb\x1A"
         "c " +
             Gruesse + "\n"},
        {"RawCtrlUAndSectionSign", "\x15 \xC2\xA7 " + Gruesse + "\n"},
        {"Binary", std::string("\x7F"
                               "ELF\x02\x01\x01\0\0\xC3\xA4\xFF\xD8\0",
                               14)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeFile("text.txt", bytes);
        load("text.txt");
        EXPECT_EQ(current()->encoding, TextEncoding::Cp437);
        const std::string firstLine = bytes.substr(0, bytes.find_first_of("\r\n\x1A"));
        EXPECT_EQ(text()[0], firstLine);
        current()->modified = true;
        save();
        const std::string saved = readFile("text.txt");
        // What the format adds: the line end after the last line and a Ctrl-Z.
        EXPECT_EQ(saved.substr(0, firstLine.size()), firstLine);
        if (current()->lineEnds == LineEnds::Unix) {
            EXPECT_EQ(saved, bytes);
        }
    }
}

TEST_F(FilesTest, Utf8LinesAreCutAndTabsExpandedByCharacters) {
    const std::string a = "\xC3\xA4";
    const std::string cellA = "\x84";
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"TabStopCountsCharacters", a + "\tb\r\n", {cellA + "       b", ""}},
        {"Line998StaysWhole", repeat(a, 998) + "\r\n", {repeat(cellA, 998), ""}},
        {"Line999Is998AndOne", repeat(a, 999) + "\r\n", {repeat(cellA, 998), cellA, ""}},
        {"Line2500Is998998And504",
         repeat("\xE2\x94\x80", 2500) + "\r\n",
         {repeat("\xC4", 998), repeat("\xC4", 998), repeat("\xC4", 504), ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("text.txt", c.bytes);
        load("text.txt");
        EXPECT_EQ(current()->encoding, TextEncoding::Utf8);
        EXPECT_EQ(text(), c.lines);
    }
}

// A character cut by the end of a buffer load, at every place around it.
TEST_F(FilesTest, CharactersSplitAcrossBufferLoadsAreWhole) {
    std::string head;
    Lines headLines;
    for (int i = 0; i < 40; ++i) {
        head += std::string(99, 'a') + "\r\n";
        headLines.push_back(std::string(99, 'a'));
    }
    for (int shift = 40; shift < 60; ++shift) {
        SCOPED_TRACE(shift);
        const std::string line = std::string(size_t(shift), 'b') + "\xC3\xA4\xE2\x95\x90\xC3\x9F";
        writeFile("text.txt", head + line + "\r\nEnde\r\n");
        load("text.txt");
        Lines expected = headLines;
        expected.push_back(std::string(size_t(shift), 'b') + "\x84\xCD\xE1");
        expected.push_back("Ende");
        expected.push_back("");
        EXPECT_EQ(current()->encoding, TextEncoding::Utf8);
        EXPECT_EQ(text(), expected);
    }
}

// A file that turns out not to be a UTF-8 text only after lines were
// decoded is read again as it is, also when it is inserted: into a UTF-8
// text its bytes are code page 437 characters, unless it is UTF-8 that
// only a table cannot hold (it is refused then).
TEST_F(FilesTest, ALateCharacterWithoutACellMakesTheWholeFileRaw) {
    std::string bytes;
    Lines raw;  // the lines as bytes, their tabs expanded over bytes
    for (int i = 0; i < 300; ++i) {
        const std::string line = "Zeile " + std::to_string(i) + " " + Gruesse;
        bytes += line + "\t\xE2\x94\x80\r\n";
        raw.push_back(line + std::string(8 - line.size() % 8, ' ') + "\xE2\x94\x80");
    }
    struct Case {
        std::string last;
        TextEncoding kind;
    };
    for (const Case& c : {Case{"5 \xF0\x9F\x98\x80", TextEncoding::Utf8Bytes}, Case{"kaputt \xC3", TextEncoding::Cp437},
                          Case{"\x84", TextEncoding::Cp437}}) {
        SCOPED_TRACE(c.last);
        writeFile("text.txt", bytes + c.last);
        load("text.txt");
        EXPECT_EQ(current()->encoding, c.kind);
        Lines expected = raw;
        expected.push_back(c.last);
        expected.push_back("");
        EXPECT_EQ(text(), expected);
        EXPECT_FALSE(current()->modified);
        EXPECT_FALSE(current()->incomplete);

        // Inserted into a text, the lines around it stay as they were.
        setText({"vorher", "abcd", "nachher"});
        current()->fileName = path("haupt.txt");
        makeUtf8(current());
        cursorTo(current(), 2, 3, 1);
        nextCommand();
        forgetSnapshots();
        readTextFile(path("text.txt"), true);
        EXPECT_EQ(current()->encoding, TextEncoding::Utf8);
        if (c.kind == TextEncoding::Utf8Bytes) {
            EXPECT_TRUE(shownMessage(Msg::CharacterNotStorable));
            EXPECT_EQ(text(), (Lines{"vorher", "abcd", "nachher"}));
            continue;
        }
        Lines inserted{"vorher", "ab" + raw[0]};
        inserted.insert(inserted.end(), raw.begin() + 1, raw.end());
        inserted.push_back(c.last + "cd");
        inserted.push_back("nachher");
        EXPECT_EQ(text(), inserted);
        ASSERT_TRUE(block.blockBegin.isSet());
        EXPECT_EQ(block.blockBegin.line, lineAt(current(), 2));
        EXPECT_EQ(block.blockEnd.line, lineAt(current(), 302));
    }
}

// More characters than a table holds: the text is taken byte for byte and
// what is typed into it goes in as UTF-8 bytes.
TEST_F(FilesTest, AUtf8TextWithTooManyCharactersStaysByteForByte) {
    // Polish, Czech and the like, and Cyrillic: 136 different characters.
    std::string letters;
    for (char32_t c = 0x0100; c < 0x0180; ++c) appendUtf8(letters, c);
    for (char32_t c = 0x0410; c < 0x0418; ++c) appendUtf8(letters, c);
    const std::string bytes = Gruesse + "\n" + letters + "\n";
    writeFile("viele.txt", bytes);
    load("viele.txt");
    EXPECT_EQ(current()->encoding, TextEncoding::Utf8Bytes);
    // Said on the message line as the text comes.
    EXPECT_NE(headlessScreenRow(1).find(messageText(Msg::TextKeptAsBytes)), std::string::npos);
    EXPECT_EQ(text(), (Lines{Gruesse, letters}));
    EXPECT_FALSE(current()->modified);
    current()->modified = true;
    save();
    EXPECT_EQ(readFile("viele.txt"), bytes);
}

TEST_F(FilesTest, WordStarModeStripsUtf8ToAscii) {
    settings.readWordStarFormat = true;
    writeFile("text.txt", Gruesse + "\r\n");
    load("text.txt");
    EXPECT_EQ(current()->encoding, TextEncoding::Cp437);
    EXPECT_EQ(text()[0],
              "GrC<C\x1F"
              "e");
}

TEST_F(FilesTest, InsertingConvertsTheFileIntoTheKindOfTheText) {
    writeFile("utf8.txt", "\xC3\xA4\xC3\xB6\r\n");
    writeFile("cp437.txt", "\x84\x94\r\n");
    struct Case {
        const char* name;
        TextEncoding text;
        const char* file;
        std::string saved;
    };
    const std::vector<Case> cases = {
        {"Utf8FileIntoCodePage437Text", TextEncoding::Cp437, "utf8.txt", "ab\x84\x94\r\ncd\x1A"},
        {"CodePage437FileIntoUtf8Text", TextEncoding::Utf8, "cp437.txt", "ab\xC3\xA4\xC3\xB6\r\ncd\x1A"},
        {"Utf8FileIntoUtf8Text", TextEncoding::Utf8, "utf8.txt", "ab\xC3\xA4\xC3\xB6\r\ncd\x1A"},
        {"CodePage437FileIntoCodePage437Text", TextEncoding::Cp437, "cp437.txt", "ab\x84\x94\r\ncd\x1A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setText({"abcd"});
        current()->fileName = path("haupt.txt");
        makeDos(current());
        if (c.text == TextEncoding::Utf8) makeUtf8(current());
        cursorTo(current(), 1, 3, 1);
        nextCommand();
        readTextFile(path(c.file), true);
        EXPECT_EQ(text(), (Lines{"ab\x84\x94", "cd"}));
        EXPECT_EQ(current()->encoding, c.text);
        save();
        EXPECT_EQ(readFile("haupt.txt"), c.saved);
    }
    // A character the text has no cell for is refused and nothing goes in;
    // a UTF-8 text gives it one.
    writeFile("euro.txt", "5 \xE2\x82\xAC\r\n");
    for (const TextEncoding kind : {TextEncoding::Cp437, TextEncoding::Utf8}) {
        SCOPED_TRACE(int(kind));
        setText({"abcd"});
        makeDos(current());
        if (kind == TextEncoding::Utf8) makeUtf8(current());
        cursorTo(current(), 1, 3, 1);
        nextCommand();
        forgetSnapshots();
        readTextFile(path("euro.txt"), true);
        const bool refused = kind == TextEncoding::Cp437;
        EXPECT_EQ(shownMessage(Msg::CharacterNotStorable), refused);
        EXPECT_EQ(text(), refused ? Lines{"abcd"} : (Lines{"ab5 \xB0", "cd"}));
    }
}

TEST_F(FilesTest, ABlockIsWrittenInTheKindOfItsText) {
    writeFile("text.txt", Gruesse + "\r\n\xE2\x94\x80 Linie\r\n");
    for (const TextEncoding kind : {TextEncoding::Utf8, TextEncoding::Cp437}) {
        SCOPED_TRACE(int(kind));
        load("text.txt");
        current()->encoding = kind;
        block.blockBegin = TextPosition{lineAt(current(), 1), 3};
        block.blockEnd = TextPosition{lineAt(current(), 2), 2};
        block.blockHidden = false;
        const std::string expected = kind == TextEncoding::Utf8 ? "\xC3\xBC\xC3\x9F"
                                                                  "e\r\n\xE2\x94\x80\x1A"
                                                                : "\x81\xE1"
                                                                  "e\r\n\xC4\x1A";
        nextCommand();
        writeBlock(path("block.txt"), false, false);
        EXPECT_FALSE(editor.commandFailed);
        EXPECT_EQ(readFile("block.txt"), expected);
        // Appended, it takes the place of the old Ctrl-Z.
        nextCommand();
        writeBlock(path("block.txt"), true, true);
        EXPECT_EQ(readFile("block.txt"), expected.substr(0, expected.size() - 1) + expected);
        std::remove(path("block.txt").c_str());
    }
}

// Appended to a file that is there, a block goes out in that file's
// encoding, or not at all: no file ever holds two.
TEST_F(FilesTest, AnAppendedBlockTakesTheEncodingOfItsFile) {
    struct Case {
        const char* name;
        std::string text;  // UTF-8
        bool utf8Text;
        std::string file;
        std::string after;  // the file afterwards
    };
    const std::vector<Case> cases = {
        {"UTF-8 block to a code page 437 file", "\xC3\xA4x", true, "\x81\r\n\x1A", "\x81\r\n\x84x\x1A"},
        {"a euro sign cannot go there", "\xE2\x82\xAC", true, "\x81\r\n\x1A", "\x81\r\n\x1A"},
        {"code page 437 block to a UTF-8 file", "\xC3\xA4x", false, "\xC3\xBC\r\n", "\xC3\xBC\r\n\xC3\xA4x\x1A"},
        {"UTF-8 block to a UTF-8 file", "\xE2\x82\xAC", true, "\xC3\xBC\r\n", "\xC3\xBC\r\n\xE2\x82\xAC\x1A"},
        {"an ASCII file takes the block's kind", "\xE2\x82\xAC", true, "abc\r\n", "abc\r\n\xE2\x82\xAC\x1A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("ziel.txt", c.file);
        makeDos(current());
        if (c.utf8Text) makeUtf8(current());
        std::string cells;
        for (size_t i = 0; i < c.text.size();)
            cells.push_back(char(holdInText(current(), char32_t(decodeUtf8(c.text, i)))));
        setText({cells});
        block.blockBegin = TextPosition{lineAt(current(), 1), 1};
        block.blockEnd = TextPosition{lineAt(current(), 1), int(cells.size()) + 1};
        block.blockHidden = false;
        nextCommand();
        writeBlock(path("ziel.txt"), true, true);
        EXPECT_EQ(readFile("ziel.txt"), c.after);
    }
}

TEST_F(FilesTest, Utf8CellsBelow80hAreTheirOwnBytesAndBlanksCompressByColumns) {
    setText(
        {"\x84"
         "b" +
             std::string(14, ' ') + "c",
         "\x02 1 \x13\x0C\x1B"});
    current()->fileName = path("text.txt");
    makeDos(current());
    makeUtf8(current());
    settings.writeSpacesAsTabs = true;
    save();
    // Font codes, form feed and Esc stay control bytes.
    EXPECT_EQ(readFile("text.txt"),
              "\xC3\xA4"
              "b\t\tc\r\n\x02 1 \x13\x0C\x1B\x1A");
}

// Lines of up to 999 three-byte cells fill the buffer loads unevenly.
TEST_F(FilesTest, LongUtf8LinesAreWrittenWholeAcrossBufferLoads) {
    Lines written;
    std::string expected;
    for (int i = 0; i < 12; ++i) {
        const std::string line = repeat("\xC4", size_t(500 + 37 * i)) + "x" + repeat("\x84", size_t(i * 3));
        written.push_back(line);
        expected += utf8Of(line) + "\n";
    }
    setText(written);
    current()->fileName = path("lang.txt");
    current()->lineEnds = LineEnds::Unix;
    makeUtf8(current());
    save();
    EXPECT_EQ(readFile("lang.txt"), expected);
    load("lang.txt");
    EXPECT_EQ(text(), written);
}

TEST_F(FilesTest, TheEmergencySaveWritesAUtf8TextInUtf8) {
    writeFile("notiz.txt", Gruesse + "\n");
    load("notiz.txt");
    ASSERT_EQ(current()->encoding, TextEncoding::Utf8);
    current()->currentLine->text[1] = 0x8E;  // "Ä"
    current()->modified = true;
    emergencySave();
    EXPECT_EQ(readFile("notiz.txt.SAV"),
              "\xC3\x84r\xC3\xBC\xC3\x9F"
              "e\n");
    EXPECT_EQ(readFile("notiz.txt"), Gruesse + "\n");
}

// A pipe cannot be read twice: when it turns out not to be a UTF-8 text
// after lines were decoded, the lines decoded so far stay as a UTF-8 text
// marked incomplete, as after a read error.
TEST_F(FilesTest, APipeThatIsNoUtf8TextAfterAllKeepsWhatWasDecoded) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    // Held open for reading and writing, the pipe keeps its bytes until the
    // editor has read them all; then the end of the data is the end of it.
    const int fd = ::open(path("pipe").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const std::string bytes = repeat(Gruesse + "\n", 1000) + "\xF0\x9F\x98\x80\n";
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    std::thread closer([fd] {
        int waiting = 1;
        while (ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::close(fd);
    });
    load("pipe");
    closer.join();
    EXPECT_TRUE(current()->incomplete);
    EXPECT_TRUE(shownMessage(Msg::TextIncomplete));
    EXPECT_FALSE(shownMessage(Msg::CriticalDosError));
    EXPECT_EQ(current()->encoding, TextEncoding::Utf8);
    const Lines loaded = text();
    ASSERT_GT(loaded.size(), 100u);
    EXPECT_EQ(loaded[0], GruesseCells);
    EXPECT_EQ(loaded[loaded.size() - 2], GruesseCells);
}

// A listed host name with a control byte (which the command line refuses)
// is raw in the editor; saving keeps it, and its backup and save file
// take its bytes.
TEST_F(FilesTest, ARawNameWithAControlByteKeepsItsBytes) {
    writeFile("ctl\x01.txt", "alt\r\n");
    load("ctl\x01.txt");
    ASSERT_FALSE(editor.commandFailed);
    current()->modified = true;
    save();
    EXPECT_EQ(readFile("ctl\x01.txt"), "alt\r\n\x1A");
    EXPECT_EQ(readFile("ctl\x01.txt.BAK"), "alt\r\n");
    current()->modified = true;
    emergencySave();
    EXPECT_TRUE(exists("ctl\x01.txt.SAV"));
    EXPECT_FALSE(exists("ctl\xE2\x98\xBA.txt"));
    EXPECT_FALSE(exists("ctl\xE2\x98\xBA.txt.BAK"));
}

// Every text file of this machine's documentation, licences and settings,
// loaded and saved unchanged: UTF-8 texts are recognised as the rules say
// and go back to the disk exactly as predicted; every other file byte for
// byte as before.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/files/filesFixture.h"
#include "tests/files/utf8TextRules.h"

using namespace meridox;

namespace {

namespace fs = std::filesystem;

constexpr uintmax_t LargestFile = 4 * 1024 * 1024;

// Regular files only; symbolic links are not followed, so nothing outside
// the trees is read (what they point to inside is met on its own).
std::vector<fs::path> filesUnder(const char* root) {
    std::vector<fs::path> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec) {
            ec.clear();
            continue;
        }
        if (fs::is_regular_file(status) && it->file_size(ec) <= LargestFile && !ec) found.push_back(it->path());
        ec.clear();
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool isAscii(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size(); ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

bool readWhole(const fs::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return false;
    bytes = out.str();
    return true;
}

// unix: a CR before a line feed is a character of the line. Plain pointer
// loops, as in the rules: this runs over every text file in a debug build.
std::string withoutBlanksAtLineEnds(const std::string& bytes, bool unix) {
    std::string out(bytes.size(), '\0');
    char* const start = out.data();
    char* at = start;
    for (const char ch : bytes) {
        if (ch == '\n' || ch == '\x1A') {
            const bool cr = !unix && ch == '\n' && at > start && at[-1] == '\r';
            if (cr) --at;
            while (at > start && at[-1] == ' ') --at;
            if (cr) *at++ = '\r';
        }
        *at++ = ch;
    }
    while (at > start && at[-1] == ' ') --at;
    out.resize(size_t(at - start));
    return out;
}

TextEncoding encodingOf(textRules::Encoding e) {
    switch (e) {
    case textRules::Encoding::Utf8: return TextEncoding::Utf8;
    case textRules::Encoding::Utf8Bytes: return TextEncoding::Utf8Bytes;
    case textRules::Encoding::Bytes: break;
    }
    return TextEncoding::Cp437;
}

// Loads the bytes, saves them unchanged and compares with the prediction.
struct RoundTripTest : FilesTest {
    void roundTrip(const std::string& bytes, const textRules::Prediction& predicted) {
        writeFile("sample", bytes);
        load("sample");
        ASSERT_FALSE(editor.commandFailed);
        ASSERT_EQ(current()->encoding, encodingOf(predicted.encoding));
        ASSERT_EQ(current()->lineEnds, predicted.unix ? LineEnds::Unix : LineEnds::Dos);
        const bool unchanged = !current()->changedByLoad && !current()->incomplete;
        current()->modified = true;
        // The bytes are the point here, not the questions before a save.
        current()->incomplete = current()->changedByLoad = false;
        save();
        ASSERT_FALSE(editor.commandFailed);
        const std::string saved = readFile("sample");
        ASSERT_EQ(saved.size(), predicted.saved.size());
        ASSERT_TRUE(saved == predicted.saved);
        // A load that did not say it changed the text gives the file back,
        // but for the blanks at line ends, which no line holds, and a DOS
        // text's closing line end and Ctrl-Z.
        std::string whole = withoutBlanksAtLineEnds(bytes, predicted.unix);
        if (!predicted.unix && !whole.ends_with('\x1A')) whole += whole.ends_with("\r\n") ? "\x1A" : "\r\n\x1A";
        if (unchanged) {
            ASSERT_TRUE(saved == whole) << "saved unchanged as " << saved.size() << " bytes of " << whole.size();
        }
    }
};

}  // namespace

TEST(Utf8TextRules, PredictDecodedCellsForUtf8TextsOnly) {
    using textRules::Encoding;
    using textRules::predictSaved;
    // Tab stops and trailing blanks are reckoned in characters.
    EXPECT_EQ(predictSaved("\xC3\xA4\tb  \r\n").saved, "\xC3\xA4       b\r\n\x1A");
    EXPECT_EQ(predictSaved("\xE2\x82\xAC\tb\n").saved, "\xE2\x82\xAC       b\n");
    EXPECT_EQ(predictSaved("\xC3\xA4\n").encoding, Encoding::Utf8);
    EXPECT_EQ(predictSaved("\xC3\xA4\n").saved, "\xC3\xA4\n");
    EXPECT_EQ(predictSaved("\xE2\x82\xAC\n").encoding, Encoding::Utf8);  // euro sign
    EXPECT_EQ(predictSaved("\xC2\xA7\n").encoding, Encoding::Utf8);      // section sign
    EXPECT_EQ(predictSaved("plain\n").encoding, Encoding::Utf8);
    // Not UTF-8 texts: the same rules over bytes.
    EXPECT_EQ(predictSaved("\xF0\x9F\x98\x80\n").encoding, Encoding::Utf8Bytes);  // two columns wide
    EXPECT_EQ(predictSaved("\xC3\n").encoding, Encoding::Bytes);                  // cut short
    EXPECT_EQ(predictSaved("\xC2\xA7\x15\n").encoding, Encoding::Bytes);          // DOS's section sign
    EXPECT_EQ(predictSaved("\x02"
                           "fett\x02\n")
                  .encoding,
              Encoding::Utf8);                                            // font codes
    EXPECT_EQ(predictSaved("\xE0\x80\xA4\n").encoding, Encoding::Bytes);  // overlong
    EXPECT_EQ(predictSaved("\x84\tb\r\n").saved, "\x84       b\r\n\x1A");
    EXPECT_EQ(predictSaved("\xF0\x9F\x98\x80\tb\n").saved, "\xF0\x9F\x98\x80    b\n");
    // More than 128 characters beyond ASCII: bytes.
    std::string many;
    for (char32_t c = 0x0100; c < 0x0181; ++c) appendUtf8(many, c);
    EXPECT_EQ(predictSaved(many).encoding, Encoding::Utf8Bytes);
    // Behind the Ctrl-Z of a DOS text nothing counts.
    EXPECT_EQ(predictSaved("\xC3\xA4\r\n\x1A\xFF").encoding, Encoding::Utf8);
}

// Some character beyond code page 437: a text that only a table of its own
// makes a UTF-8 text.
bool beyondCodePage437(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        if (uint8_t(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        const long c = decodeUtf8(utf8, i);
        if (c < 0 || unicodeToCp437(char32_t(c)) < 0) return true;
    }
    return false;
}

// The files in shards that ctest runs side by side, each a few seconds.
constexpr int MachineShards = 4;
struct MachineRoundTrip : RoundTripTest, testing::WithParamInterface<int> {};

TEST_P(MachineRoundTrip, EveryTextFileOfThisMachineRoundTripsAsTheRulesPredict) {
    std::vector<fs::path> samples;
    for (const char* root : {"/usr/share/doc", "/usr/share/common-licenses", "/etc"}) {
        const std::vector<fs::path> found = filesUnder(root);
        samples.insert(samples.end(), found.begin(), found.end());
    }
    if (samples.empty()) GTEST_SKIP() << "no files under /usr/share/doc, /usr/share/common-licenses or /etc";
    int texts = 0, utf8Texts = 0, beyondAscii = 0, ownTable = 0, bytesTexts = 0, unixTexts = 0;
    for (size_t index = size_t(GetParam()); index < samples.size(); index += MachineShards) {
        const fs::path& file = samples[index];
        std::string original;
        if (!readWhole(file, original)) continue;
        // Binary files have a NUL early on.
        if (original.substr(0, 4096).find('\0') != std::string::npos) continue;
        ++texts;
        const textRules::Prediction asItIs = textRules::predictSaved(original);
        const bool utf8 = asItIs.encoding == textRules::Encoding::Utf8;
        const bool ascii = isAscii(original);
        utf8Texts += utf8;
        beyondAscii += utf8 && !ascii;
        ownTable += utf8 && !ascii && beyondCodePage437(original);
        bytesTexts += asItIs.encoding == textRules::Encoding::Utf8Bytes;
        unixTexts += asItIs.unix;
        // UTF-8 texts beyond ASCII with DOS line ends too.
        const bool twice = utf8 && asItIs.unix && !ascii;
        for (int variant = 0; variant < (twice ? 2 : 1); ++variant) {
            const std::string bytes = variant == 0 ? original : textRules::withCrLf(original);
            SCOPED_TRACE(file.string() + (variant == 1 ? " (CR LF)" : ""));
            const textRules::Prediction predicted = variant == 0 ? asItIs : textRules::predictSaved(bytes);
            ASSERT_NO_FATAL_FAILURE(roundTrip(bytes, predicted));
        }
    }
    std::cout << "[ figures  ] shard " << GetParam() << ": " << texts << " text files, " << utf8Texts
              << " UTF-8 texts (" << beyondAscii << " beyond ASCII, " << ownTable << " of them beyond code page 437), "
              << bytesTexts << " UTF-8 files kept byte for byte, " << unixTexts << " with Unix line ends\n";
    RecordProperty("textFiles", texts);
    RecordProperty("utf8Texts", utf8Texts);
    RecordProperty("beyondCodePage437", ownTable);
    EXPECT_GT(texts, 100 / MachineShards);
}

INSTANTIATE_TEST_SUITE_P(Shards, MachineRoundTrip, testing::Range(0, MachineShards));

// Texts made at random from the pieces the reader must tell apart, long
// enough to cross many 4 KB loads: each one loaded and saved gives what the
// rules predict, whatever its bytes.
TEST_F(RoundTripTest, RandomTextsRoundTripAsTheRulesPredict) {
    // Pieces of any text, and the ones a UTF-8 text can be made of.
    const std::string manyTabs(130, '\t');
    const std::vector<std::string> clean = {"Wort",
                                            " ",
                                            "  ",
                                            "\t",
                                            manyTabs,
                                            "\xC3\xA4",
                                            "\xC3\x9F",
                                            "\xE2\x94\x80",
                                            "\xE2\x82\xAC",
                                            "\xE2\x80\x9E",
                                            "\xC5\x93",
                                            std::string(1500, 'l'),
                                            std::string(997, 'm')};
    std::vector<std::string> any = clean;
    for (const char* piece : {"\r\n", "\n", "\r", "\x1A", "\xF0\x9F\x98\x80", "\x84", "\xC3", "\xFF"})
        any.push_back(piece);
    any.push_back(std::string(1, '\0'));
    uint32_t seed = 1221;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int utf8Texts = 0;
    for (int round = 0; round < 300; ++round) {
        // A third of the texts from any pieces; the others clean, with CR LF
        // or LF line ends, so that both kinds of text come up.
        const int kind = int(next() % 3);
        std::string bytes;
        const int count = int(next() % 400);
        for (int i = 0; i < count; ++i) {
            if (kind == 0) {
                bytes += any[next() % any.size()];
                continue;
            }
            const size_t pick = next() % (clean.size() + 1);
            bytes += pick < clean.size() ? clean[pick] : kind == 1 ? "\r\n" : "\n";
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const textRules::Prediction predicted = textRules::predictSaved(bytes);
        utf8Texts += predicted.encoding == textRules::Encoding::Utf8 && !isAscii(bytes);
        ASSERT_NO_FATAL_FAILURE(roundTrip(bytes, predicted));
    }
    EXPECT_GT(utf8Texts, 20);
}

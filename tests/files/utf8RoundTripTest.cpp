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

bool readWhole(const fs::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return false;
    bytes = out.str();
    return true;
}

// Loads the bytes, saves them unchanged and compares with the prediction.
struct RoundTripTest : FilesTest {
    void roundTrip(const std::string& bytes, const textRules::Prediction& predicted) {
        writeFile("sample", bytes);
        load("sample");
        ASSERT_FALSE(editor.commandFailed);
        ASSERT_EQ(current()->encoding, predicted.utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437);
        ASSERT_EQ(current()->lineEnds, predicted.unix ? LineEnds::Unix : LineEnds::Dos);
        current()->modified = true;
        // The bytes are the point here, not the questions before a save.
        current()->incomplete = current()->changedByLoad = false;
        save();
        ASSERT_FALSE(editor.commandFailed);
        const std::string saved = readFile("sample");
        ASSERT_EQ(saved.size(), predicted.saved.size());
        ASSERT_TRUE(saved == predicted.saved);
    }
};

}  // namespace

TEST(Utf8TextRules, PredictDecodedCellsForUtf8TextsOnly) {
    using textRules::predictSaved;
    // Tab stops and trailing blanks are reckoned in characters.
    EXPECT_EQ(predictSaved("\xC3\xA4\tb  \r\n").saved, "\xC3\xA4       b\r\n\x1A");
    EXPECT_TRUE(predictSaved("\xC3\xA4\n").utf8);
    EXPECT_EQ(predictSaved("\xC3\xA4\n").saved, "\xC3\xA4\n");
    // Not UTF-8 texts: the same rules over bytes.
    EXPECT_FALSE(predictSaved("\xE2\x82\xAC\n").utf8);      // euro sign
    EXPECT_TRUE(predictSaved("\xC2\xA7\n").utf8);           // section sign: a glyph cell
    EXPECT_FALSE(predictSaved("\xC2\xA7\x15\n").utf8);      // and the byte of that cell
    EXPECT_FALSE(predictSaved("\xC3\n").utf8);              // cut short
    EXPECT_FALSE(predictSaved("\xE0\x80\xA4\n").utf8);      // overlong
    EXPECT_FALSE(predictSaved("plain\n").utf8);
    EXPECT_EQ(predictSaved("\x84\tb\r\n").saved, "\x84       b\r\n\x1A");
    // Behind the Ctrl-Z of a DOS text nothing counts.
    EXPECT_TRUE(predictSaved("\xC3\xA4\r\n\x1A\xFF").utf8);
}

TEST_F(RoundTripTest, EveryTextFileOfThisMachineRoundTripsAsTheRulesPredict) {
    std::vector<fs::path> samples;
    for (const char* root : {"/usr/share/doc", "/usr/share/common-licenses", "/etc"}) {
        const std::vector<fs::path> found = filesUnder(root);
        samples.insert(samples.end(), found.begin(), found.end());
    }
    if (samples.empty()) GTEST_SKIP() << "no files under /usr/share/doc, /usr/share/common-licenses or /etc";
    int texts = 0, utf8Texts = 0, unixTexts = 0;
    for (const fs::path& file : samples) {
        std::string original;
        if (!readWhole(file, original)) continue;
        // Binary files have a NUL early on.
        if (original.substr(0, 4096).find('\0') != std::string::npos) continue;
        ++texts;
        const textRules::Prediction asItIs = textRules::predictSaved(original);
        utf8Texts += asItIs.utf8;
        unixTexts += asItIs.unix;
        // UTF-8 texts with DOS line ends too.
        const bool twice = asItIs.utf8 && asItIs.unix;
        for (int variant = 0; variant < (twice ? 2 : 1); ++variant) {
            const std::string bytes = variant == 0 ? original : textRules::withCrLf(original);
            SCOPED_TRACE(file.string() + (variant == 1 ? " (CR LF)" : ""));
            const textRules::Prediction predicted = variant == 0 ? asItIs : textRules::predictSaved(bytes);
            ASSERT_NO_FATAL_FAILURE(roundTrip(bytes, predicted));
        }
    }
    std::cout << "[ figures  ] " << samples.size() << " files, " << texts << " text files, " << utf8Texts
              << " UTF-8 texts, " << unixTexts << " with Unix line ends\n";
    RecordProperty("textFiles", texts);
    RecordProperty("utf8Texts", utf8Texts);
    EXPECT_GT(texts, 100);
}

// Texts made at random from the pieces the reader must tell apart, long
// enough to cross many 4 KB loads: each one loaded and saved gives what the
// rules predict, whatever its bytes.
TEST_F(RoundTripTest, RandomTextsRoundTripAsTheRulesPredict) {
    // Pieces of any text, and the ones a UTF-8 text can be made of.
    const std::string manyTabs(130, '\t');
    const std::vector<std::string> clean = {
        "Wort", " ", "  ", "\t", manyTabs, "\xC3\xA4", "\xC3\x9F", "\xE2\x94\x80", std::string(1500, 'l'),
        std::string(997, 'm')};
    std::vector<std::string> any = clean;
    for (const char* piece : {"\r\n", "\n", "\r", "\x1A", "\xE2\x82\xAC", "\x84", "\xC3", "\xFF"})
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
        utf8Texts += predicted.utf8;
        ASSERT_NO_FATAL_FAILURE(roundTrip(bytes, predicted));
    }
    EXPECT_GT(utf8Texts, 20);
}

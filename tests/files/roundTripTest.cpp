// Real text files of this machine loaded and saved unchanged: the bytes on
// disk afterwards are what the format rules predict.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/files/filesFixture.h"
#include "tests/files/utf8TextRules.h"

using namespace meridox;

namespace {

namespace fs = std::filesystem;

// What a file becomes when it is loaded into an empty window and saved.
std::string predictSaved(const std::string& bytes) { return textRules::predictSaved(bytes).saved; }

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Text files: no NUL in the first 4 KB.
bool isText(const std::string& bytes) { return bytes.substr(0, 4096).find('\0') == std::string::npos; }

std::vector<fs::path> sampleFiles() {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/share/common-licenses", ec))
        if (e.is_regular_file(ec)) found.push_back(e.path());
    std::vector<fs::path> docs;
    for (auto it =
             fs::recursive_directory_iterator("/usr/share/doc", fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec) && it->path().extension() != ".gz" && it->file_size(ec) < 256 * 1024)
            docs.push_back(it->path());
    }
    std::sort(docs.begin(), docs.end());
    // A spread over the whole tree, a few hundred files.
    const size_t step = std::max<size_t>(1, docs.size() / 300);
    for (size_t i = 0; i < docs.size(); i += step) found.push_back(docs[i]);
    return found;
}

}  // namespace

TEST_F(FilesTest, PredictorKnowsTheRules) {
    EXPECT_EQ(predictSaved("a\r\nb"), "a\r\nb\r\n\x1A");
    EXPECT_EQ(predictSaved("a\nb\n"), "a\nb\n");
    EXPECT_EQ(predictSaved("a\nb"), "a\nb");
    EXPECT_EQ(predictSaved(""), "");
    EXPECT_EQ(predictSaved("\n"), "\n");
    EXPECT_EQ(predictSaved("x\x1A"), "x\r\n\x1A");
    EXPECT_EQ(predictSaved("x\tb  \r\n"), "x       b\r\n\x1A");
}

TEST_F(FilesTest, FilesOfThisMachineRoundTripAsTheRulesPredict) {
    const std::vector<fs::path> samples = sampleFiles();
    if (samples.empty()) GTEST_SKIP() << "no text files under /usr/share";
    int checked = 0;
    for (const fs::path& file : samples) {
        const std::string original = contentsOf(file);
        if (!isText(original)) continue;
        for (const std::string& bytes : {original, textRules::withCrLf(original)}) {
            SCOPED_TRACE(file.string() + (bytes.size() != original.size() ? " (CR LF)" : ""));
            writeFile("sample", bytes);
            load("sample");
            ASSERT_FALSE(editor.commandFailed);
            current()->modified = true;
            // The bytes are the point here, not the questions before a save.
            current()->incomplete = current()->changedByLoad = false;
            save();
            ASSERT_FALSE(editor.commandFailed);
            const std::string saved = readFile("sample");
            const std::string predicted = predictSaved(bytes);
            ASSERT_EQ(saved.size(), predicted.size());
            ASSERT_TRUE(saved == predicted);
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

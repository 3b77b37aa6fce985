// Real text files of this machine loaded and saved unchanged: the bytes on
// disk afterwards are what the format rules predict.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/filesFixture.h"

namespace {

namespace fs = std::filesystem;

// The format rules, written out plainly: what a file becomes when it is
// loaded into an empty window (tabs read as blanks, width 8) and saved.
std::string predictSaved(const std::string& bytes) {
    const size_t lf = bytes.find('\n');
    const size_t eof = bytes.find('\x1A');
    bool unix = lf != std::string::npos && (lf == 0 || bytes[lf - 1] != '\r');
    if (eof != std::string::npos && (lf == std::string::npos || eof < lf)) unix = false;
    const std::string text = unix ? bytes : bytes.substr(0, eof);
    const std::string end = unix ? "\n" : "\r\n";

    std::vector<std::string> lines;
    auto addPiece = [&](const std::string& piece) {
        if (piece.find('\t') == std::string::npos) {
            lines.push_back(piece);
            return;
        }
        std::string cells;
        for (char c : piece) {
            if (c == '\t') {
                size_t stop = 8 * (cells.size() / 8 + 1);
                if (stop >= 999) {
                    lines.push_back(cells);
                    cells.clear();
                    stop = 8;
                }
                cells.resize(stop, ' ');
            } else {
                if (cells.size() == 999) {
                    lines.push_back(cells);
                    cells.clear();
                }
                cells.push_back(c);
            }
        }
        lines.push_back(cells);
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = text.find(end, start);
        const bool ended = stop != std::string::npos;
        if (!ended) stop = text.size();
        size_t from = start;
        // Runs longer than 998 characters are cut; only the last piece
        // ends at the line end.
        while (stop - from > 998) {
            addPiece(text.substr(from, 998));
            from += 998;
        }
        if (ended || stop > from) addPiece(text.substr(from, stop - from));
        start = ended ? stop + end.size() : stop;
    }
    if (lines.empty()) lines.push_back("");
    lines.push_back("");  // the rest of the line the file was read into

    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.find_first_not_of(' ') == std::string::npos) line.clear();
        out += line;
        if (i + 1 < lines.size()) out += end;
    }
    if (!unix) out += '\x1A';
    return out;
}

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Text files: no NUL in the first 4 KB.
bool isText(const std::string& bytes) {
    return bytes.substr(0, 4096).find('\0') == std::string::npos;
}

std::string withCrLf(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
        out += bytes[i];
    }
    return out;
}

std::vector<fs::path> sampleFiles() {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/share/common-licenses", ec))
        if (e.is_regular_file(ec)) found.push_back(e.path());
    std::vector<fs::path> docs;
    for (auto it = fs::recursive_directory_iterator("/usr/share/doc", fs::directory_options::skip_permission_denied, ec);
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
    EXPECT_EQ(predictSaved(""), "\r\n\x1A");
    EXPECT_EQ(predictSaved("x\tb  \r\n"), "x       b\r\n\x1A");
}

TEST_F(FilesTest, FilesOfThisMachineRoundTripAsTheRulesPredict) {
    const std::vector<fs::path> samples = sampleFiles();
    if (samples.empty()) GTEST_SKIP() << "no text files under /usr/share";
    int checked = 0;
    for (const fs::path& file : samples) {
        const std::string original = contentsOf(file);
        if (!isText(original)) continue;
        for (const std::string& bytes : {original, withCrLf(original)}) {
            SCOPED_TRACE(file.string() + (bytes.size() != original.size() ? " (CR LF)" : ""));
            writeFile("sample", bytes);
            load("sample");
            ASSERT_FALSE(editor.commandFailed);
            current()->modified = true;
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

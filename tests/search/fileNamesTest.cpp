#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <unistd.h>
#include <string>

#include "tests/support/tempDir.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "search/fileNames.h"

using namespace meridox;

namespace {

TEST(FileNames, PartsAndSeparators) {
    EXPECT_TRUE(hasWildcards("*.txt"));
    EXPECT_TRUE(hasWildcards("a?c"));
    EXPECT_FALSE(hasWildcards("/a/b.txt"));

    EXPECT_TRUE(endsPathPart('\0'));
    EXPECT_TRUE(endsPathPart('/'));
    EXPECT_FALSE(endsPathPart(':'));
    EXPECT_FALSE(endsPathPart('\\'));

    EXPECT_EQ(fileNamePart("/home/anna/brief.txt"), "brief.txt");
    EXPECT_EQ(fileNamePart("brief.txt"), "brief.txt");
    EXPECT_EQ(fileNamePart("/home/anna/"), "");
    EXPECT_EQ(fileNamePart("a:b\\c"), "a:b\\c");  // neither is a separator here

    EXPECT_EQ(withBackslash(""), "");
    EXPECT_EQ(withBackslash("/"), "/");
    EXPECT_EQ(withBackslash("/home"), "/home/");
    EXPECT_EQ(withBackslash("/home/"), "/home/");
    EXPECT_EQ(withBackslash("a:"), "a:/");
}

TEST(FileNames, Extensions) {
    struct Case {
        std::string_view name;
        bool found;
        int position;
    };
    const Case cases[] = {
        {"letter.txt", true, 7},
        {"README", false, 0},
        {"notes.", true, 6},  // an empty extension is still one
        {"a.b.c", true, 4},
        {"/v1.0/file", false, 4},  // the dot is in a directory
        {"dir.d/", false, 4},
        {".profile", false, 1},  // a hidden name, not an extension
        {"/home/anna/.profile", false, 12},
        {".profile.bak", true, 9},
        {"..", false, 2},
        {"..foo", false, 2},
        {"/a/b/..", false, 7},
    };
    for (const auto& c : cases) {
        const auto e = findExtension(c.name);
        EXPECT_EQ(e.found, c.found) << c.name;
        EXPECT_EQ(e.position, c.position) << c.name;
    }

    struct Add {
        std::string_view extension, name, expected;
    };
    const Add adds[] = {
        {"TXT", "README", "README.TXT"},
        {"", "README", "README"},  // not "README."
        {"TXT", "notes.", "notes."},
        {"TXT", "brief.doc", "brief.doc"},
        {"MAC", "/v1.0/file", "/v1.0/file.MAC"},
        {"TXT", ".profile", ".profile.TXT"},
        {"TXT", "/home/anna/", "/home/anna/"},
        {"TXT", "/home/anna/..", "/home/anna/.."},
        {"TXT", "", ""},
    };
    for (const auto& a : adds) {
        std::string name(a.name);
        addDefaultExtension(a.extension, name);
        EXPECT_EQ(name, a.expected) << a.extension << " " << a.name;
    }
}

// Runs in a directory of its own with a home folder of its choosing; both
// are put back afterwards.
class FullPaths : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(dosGetCurrentDirectory(savedDirectory), DosOk);
        if (const char* home = std::getenv("HOME")) savedHome = home;
        ASSERT_EQ(dosChangeDirectory(workDirectory.string()), DosOk);
        ASSERT_EQ(dosGetCurrentDirectory(current), DosOk);
        setenv("HOME", "/home/anna", 1);
    }
    void TearDown() override {
        dosChangeDirectory(savedDirectory);
        if (savedHome) setenv("HOME", savedHome->c_str(), 1);
        else unsetenv("HOME");
    }
    // "$" stands for the current directory.
    std::string expand(std::string_view pattern) const {
        std::string out;
        for (char c : pattern) {
            if (c == '$') out += current;
            else out += c;
        }
        return out;
    }

    std::string savedDirectory, current;
    std::optional<std::string> savedHome;
    TempDir work;
    const std::filesystem::path workDirectory{work.folder()};
};

TEST_F(FullPaths, HostRules) {
    struct Case {
        std::string_view name, expected;
    };
    const Case cases[] = {
        {" letter.text", "$/letter.text"},  // case and length kept
        {"verylongname.txt", "$/verylongname.txt"},
        {"  Meine Briefe.txt  ", "$/Meine Briefe.txt"},  // inner blank stays
        {"a:x", "$/a:x"},                                // no drive letters
        {"C:\\DOCS\\X", "$/C:\\DOCS\\X"},
        {"/etc/hosts", "/etc/hosts"},
        {"~/brief.txt", "/home/anna/brief.txt"},
        {"~", "/home/anna/"},
        {"~/", "/home/anna/"},
        {"~/../bert/x", "/home/bert/x"},
        {"~anna/x", "$/~anna/x"},
        {"x/~/y", "$/x/~/y"},
        {"sub/../x", "$/x"},
        {"./x", "$/x"},
        {"a//b///c", "$/a/b/c"},
        {"docs/", "$/docs/"},
        {"docs/.", "$/docs/"},
        {"x/..", "$/"},
        {"", "$/"},
        {"/", "/"},
        {"/..", "/"},
        {"/../../etc/./passwd", "/etc/passwd"},
        {"//a/b/../", "/a/"},
        {"README.", "$/README."},
    };
    for (const auto& c : cases) EXPECT_EQ(normaliseFileName(c.name), expand(c.expected)) << '"' << c.name << '"';

    const std::string longName(255, 'n');
    EXPECT_EQ(normaliseFileName(longName), current + "/" + longName);
}

TEST_F(FullPaths, TildeWithoutHomeIsAnOrdinaryName) {
    unsetenv("HOME");
    EXPECT_EQ(normaliseFileName("~/x"), current + "/~/x");
    setenv("HOME", "", 1);
    EXPECT_EQ(normaliseFileName("~"), current + "/~");
}

}  // namespace

namespace {

// Any name typed into a prompt gives a clean absolute path: no empty, "."
// or ".." segments, whatever bytes the name held.
TEST_F(FullPaths, AnyNameGivesACleanAbsolutePath) {
    std::mt19937 random(255);
    const std::string_view alphabet = "/./..~ a\\:*\x81";
    for (int round = 0; round < 3000; ++round) {
        std::string name;
        const int length = int(random() % 12);
        for (int i = 0; i < length; ++i) name.push_back(alphabet[random() % alphabet.size()]);
        const std::string path = normaliseFileName(name);
        ASSERT_FALSE(path.empty()) << name;
        ASSERT_EQ(path.front(), '/') << name;
        ASSERT_EQ(path.find("//"), std::string::npos) << name << " -> " << path;
        const std::string inner = path + "/";
        ASSERT_EQ(inner.find("/./"), std::string::npos) << name << " -> " << path;
        ASSERT_EQ(inner.find("/../"), std::string::npos) << name << " -> " << path;
    }
}

}  // namespace

// Saves that keep what a file is and never change one silently: files with
// more than one name, another owner, attributes; texts a load could not
// take whole; files written by someone else meanwhile; line ends kept; the
// name never missing; save files that find a place.
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/emergencySave.h"
#include "tests/files/filesFixture.h"
#include "tests/files/permissionsEnforced.h"
#include "platform/hostFaults.h"
#include "tests/support/tempDir.h"

using namespace meridox;

namespace {

struct stat statOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
}

std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(directory)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string numberedLines(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += "Zeile " + std::to_string(i) + std::string(50, 'x') + "\r\n";
    return bytes;
}

}  // namespace

// A load that left something out or changed what a save would write back
// is marked; the first save over the file asks, and N leaves it as it was.
TEST_F(FilesTest, ALoadThatChangedTheTextAsksBeforeItsFileIsReplaced) {
    struct Case {
        const char* name;
        std::string bytes;
        bool incomplete;  // text behind a Ctrl-Z
        bool changed;     // tabs, long lines, binary bytes
        bool tabsWritten = false;
    };
    const std::vector<Case> cases = {
        {"EarlyCtrlZ", "\x1AHallo\r\nWelt\r\n", true, false},
        {"BinaryWithCtrlZ", std::string("\x7F" "ELF\x02\x01\0\0\r\n\x1A\x01\x02\0", 14), true, true},
        {"Nul", std::string("a\0b\r\n", 5), false, true},
        {"MakefileTabs", "all:\n\tcc -o x x.c\n", false, true},
        {"TabsWrittenBack", "all:\n\tcc -o x x.c\n", false, false, true},
        {"LongLine", std::string(1500, 'x') + "\n", false, true},
        {"FinalCtrlZOnly", "Hallo\r\n\x1A", false, false},
        {"PlainText", "Hallo\r\nWelt\r\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.writeSpacesAsTabs = c.tabsWritten;
        writeFile("z.txt", c.bytes);
        std::filesystem::remove(path("z.txt.BAK"));
        forgetSnapshots();
        forgetReplies();
        replies({"\x1b", "\x1b"});
        load("z.txt");
        EXPECT_EQ(current()->incomplete, c.incomplete);
        EXPECT_EQ(current()->changedByLoad, c.changed);
        EXPECT_EQ(shownMessage(Msg::TextIncomplete), c.incomplete);
        if (c.changed && !c.incomplete) {
            EXPECT_NE(headlessScreenRow(1).find(messageText(Msg::TextChangedByLoad)), std::string::npos);
        }
        current()->modified = true;
        const int question = c.incomplete ? Msg::OverwriteFileQuestion : Msg::SaveChangedTextQuestion;
        if (!c.incomplete && !c.changed) {
            save();
            EXPECT_FALSE(shownMessage(question));
            EXPECT_FALSE(editor.commandFailed);
            continue;
        }
        // Twice N: the file and its (missing) backup stay as they were.
        for (int k = 0; k < 2; ++k) {
            forgetSnapshots();
            forgetReplies();
            replies({"n"});
            save();
            EXPECT_TRUE(shownMessage(question));
            EXPECT_EQ(readFile("z.txt"), c.bytes);
            EXPECT_FALSE(exists("z.txt.BAK"));
        }
        // J writes the text, and the next save asks no more.
        forgetReplies();
        replies({"j"});
        save();
        EXPECT_NE(readFile("z.txt"), c.bytes);
        EXPECT_EQ(readFile("z.txt.BAK"), c.bytes);
        forgetSnapshots();
        current()->modified = true;
        save();
        EXPECT_FALSE(shownMessage(question));
    }
    settings.writeSpacesAsTabs = false;
}

// A text keeps its kind of line end through every save, even where a Unix
// line ends in CR.
TEST_F(FilesTest, AUnixLineEndingInCrStaysAUnixLine) {
    const std::string bytes = "Titel\r \nzwei\ndrei\n";
    writeFile("u.txt", bytes);
    load("u.txt");
    ASSERT_EQ(current()->lineEnds, LineEnds::Unix);
    for (int round = 0; round < 2; ++round) {
        current()->modified = true;
        save();
        EXPECT_EQ(readFile("u.txt"), bytes);
        load("u.txt");
        EXPECT_EQ(current()->lineEnds, LineEnds::Unix);
        EXPECT_EQ(text(), (std::vector<std::string>{"Titel\r", "zwei", "drei"}));
    }
}

// Another program wrote the file after it was loaded: the save asks first.
TEST_F(FilesTest, AFileChangedByAnotherProgramIsNotOverwrittenUnasked) {
    writeFile("a.txt", "alt\r\n");
    load("a.txt");
    setText({"neu"});
    current()->modified = true;
    writeFile("a.txt", "alt\r\nmehr\r\n");
    forgetReplies();
    replies({"n"});
    save();
    EXPECT_TRUE(shownMessage(Msg::FileChangedOnDisk));
    EXPECT_TRUE(editor.commandFailed);
    EXPECT_EQ(readFile("a.txt"), "alt\r\nmehr\r\n");
    EXPECT_TRUE(current()->modified);

    // Replaced by a directory: asked too, and then refused.
    forgetSnapshots();
    std::filesystem::remove(path("a.txt"));
    std::filesystem::create_directory(path("a.txt"));
    forgetReplies();
    replies({"j"});
    save();
    EXPECT_TRUE(shownMessage(Msg::FileChangedOnDisk));
    EXPECT_TRUE(shownMessage(Msg::AccessDenied));
    std::filesystem::remove(path("a.txt"));

    // After J to the question the outside change survives in the backup,
    // and a save of one's own is not asked about again.
    writeFile("a.txt", "alt\r\n");
    load("a.txt");
    setText({"neu"});
    current()->modified = true;
    writeFile("a.txt", "alt\r\nmehr\r\n");
    forgetSnapshots();
    forgetReplies();
    replies({"j"});
    save();
    EXPECT_EQ(readFile("a.txt"), "neu\x1A");
    EXPECT_EQ(readFile("a.txt.BAK"), "alt\r\nmehr\r\n");
    forgetSnapshots();
    current()->modified = true;
    save();
    EXPECT_FALSE(shownMessage(Msg::FileChangedOnDisk));
}

// The name is never without a file: the backup is a second link to the
// old file, the new one takes the name in one rename, and what a killed
// save left beside the file is gone after the next.
TEST_F(FilesTest, TheBackupIsTheOldFileAndStaleTemporaryFilesGo) {
    writeFile("b.txt", "alt\r\n");
    writeFile(".b.txt.MERIDOX.TMP", std::string(1000, 'x'));
    writeFile(".b.txt.BAK.MERIDOX.TMP", "halb");
    const ino_t before = statOf(path("b.txt")).st_ino;
    load("b.txt");
    setText({"neu"});
    current()->modified = true;
    save();
    EXPECT_EQ(statOf(path("b.txt.BAK")).st_ino, before);
    EXPECT_EQ(readFile("b.txt"), "neu\x1A");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"b.txt", "b.txt.BAK", "home"}));
}

// Files whose name is not the whole file: rewritten in place, so that what
// the name does not carry stays; the backup is a synced copy.
TEST_F(FilesTest, FilesANewFileWouldNotBeAreRewrittenInPlace) {
    // A second hard link sees the new text.
    writeFile("h.txt", "alt\r\n");
    std::filesystem::create_hard_link(path("h.txt"), path("h2.txt"));
    const ino_t inode = statOf(path("h.txt")).st_ino;
    load("h.txt");
    setText({"neu"});
    current()->modified = true;
    save();
    EXPECT_EQ(readFile("h2.txt"), "neu\x1A");
    EXPECT_EQ(statOf(path("h.txt")).st_ino, inode);
    EXPECT_EQ(readFile("h.txt.BAK"), "alt\r\n");
    EXPECT_EQ(statOf(path("h.txt.BAK")).st_nlink, 1u);

    // Extended attributes stay, where the file system has them.
    writeFile("x.txt", "alt\r\n");
    if (setxattr(path("x.txt").c_str(), "user.meridox", "1", 1, 0) == 0) {
        load("x.txt");
        setText({"neu"});
        current()->modified = true;
        save();
        char value[4] = {};
        EXPECT_EQ(getxattr(path("x.txt").c_str(), "user.meridox", value, sizeof value), 1);
        EXPECT_EQ(readFile("x.txt"), "neu\x1A");
        EXPECT_EQ(readFile("x.txt.BAK"), "alt\r\n");
    }
}

// Saved by root, a user's file keeps its owner and group: given to the new
// file, or, where that is refused, by a rewrite in place.
TEST_F(FilesTest, AFileOfAnotherUserKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    for (bool mayChown : {true, false}) {
        SCOPED_TRACE(mayChown ? "fchown" : "in place");
        writeFile("o.txt", "alt\r\n");
        ASSERT_EQ(chown(path("o.txt").c_str(), 4321, 4322), 0);
        load("o.txt");
        setText({"neu"});
        current()->modified = true;
        // The file is the other user's: root may write it as anyone else.
        chmod(path("o.txt").c_str(), 0666);
        {
            PermissionsEnforced noChown(mayChown ? 0 : 1u << CAP_CHOWN);
            save();
        }
        EXPECT_FALSE(editor.commandFailed);
        EXPECT_EQ(readFile("o.txt"), "neu\x1A");
        EXPECT_EQ(statOf(path("o.txt")).st_uid, 4321u);
        EXPECT_EQ(statOf(path("o.txt")).st_gid, 4322u);
        std::filesystem::remove(path("o.txt.BAK"));
    }
}

// A write that reaches the file-size limit is a write error like a full
// disk: the program lives on, the file and the text stay.
TEST_F(FilesTest, TheFileSizeLimitIsAWriteError) {
    writeFile("g.txt", "alt\r\n");
    load("g.txt");
    setText(std::vector<std::string>(400, std::string(60, 'x')));
    current()->modified = true;
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    save();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(shownMessage(Msg::ShortWrite));
    EXPECT_TRUE(current()->modified);
    EXPECT_EQ(readFile("g.txt"), "alt\r\n");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"g.txt", "home"}));
}

// An append that fails leaves its target exactly as it was.
TEST_F(FilesTest, AFailedAppendLeavesItsTargetAsItWas) {
    const std::string target = numberedLines(40) + "\x1A";
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        writeFile("ziel.txt", target);
        setText(std::vector<std::string>(200, std::string(60, 'b')));
        block.blockBegin = {lineAt(current(), 1), 1};
        block.blockEnd = {lineAt(current(), 200), 61};
        block.blockHidden = false;
        nextCommand();
        hostFaults.writesUntilFailure = failAt;
        hostFaults.writeError = ENOSPC;
        writeBlock(path("ziel.txt"), true, true);
        resetHostFaults();
        EXPECT_TRUE(editor.commandFailed);
        EXPECT_TRUE(shownMessage(Msg::ShortWrite));
        EXPECT_EQ(readFile("ziel.txt"), target);
    }
}

// SIGHUP where neither the file's folder nor the home directory takes a
// save file: the configuration folder, then a private file in the
// temporary folder.
TEST_F(FilesTest, AnEmergencySaveFindsAPlace) {
    std::filesystem::create_directory(path("fest"));
    std::filesystem::create_directory(path("config"));
    std::filesystem::create_directory(path("tmp"));
    writeFile("fest/brief.txt", "alt\r\n");
    ScopedEnv xdg("XDG_CONFIG_HOME", path("config").c_str());
    ScopedEnv tmp("TMPDIR", path("tmp").c_str());
    for (bool configWritable : {true, false}) {
        SCOPED_TRACE(configWritable ? "config" : "tmp");
        load("fest/brief.txt");
        setText({"gerettet"});
        current()->modified = true;
        chmod(path("fest").c_str(), 0555);
        chmod(path("home").c_str(), 0555);
        if (!configWritable) std::filesystem::remove_all(path("config/meridox"));
        chmod(path("config").c_str(), configWritable ? 0755 : 0555);
        // Where each text went is told on the error output.
        const std::string told = path("stderr.txt");
        const int saved = dup(STDERR_FILENO);
        const int capture = open(told.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(capture, STDERR_FILENO);
        {
            PermissionsEnforced enforced;
            emergencySave();
        }
        dup2(saved, STDERR_FILENO);
        close(saved);
        close(capture);
        const std::string report = readFile("stderr.txt");
        std::filesystem::remove(told);
        chmod(path("fest").c_str(), 0755);
        chmod(path("home").c_str(), 0755);
        chmod(path("config").c_str(), 0755);
        if (configWritable) {
            EXPECT_EQ(readFile("config/meridox/brief.txt.SAV"), "gerettet\x1A");
            EXPECT_EQ(report, "MERIDOX: Text gesichert in " + path("config/meridox/brief.txt.SAV") + "\n");
        } else {
            const std::vector<std::string> inTmp = namesIn(path("tmp"));
            ASSERT_EQ(inTmp.size(), 1u);
            EXPECT_EQ(readFile("tmp/" + inTmp[0]), "gerettet\x1A");
            EXPECT_EQ(statOf(path("tmp/" + inTmp[0])).st_mode & 0777, 0600u);
            EXPECT_EQ(report, "MERIDOX: Text gesichert in " + path("tmp/" + inTmp[0]) + "\n");
        }
    }
    EXPECT_EQ(namesIn(path("fest")), std::vector<std::string>{"brief.txt"});
}

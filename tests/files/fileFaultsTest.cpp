// Files never lose data: failed loads, failed and aborted saves, and texts
// that were not read completely.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/fileCommands.h"
#include "tests/files/filesFixture.h"
#include "tests/files/permissionsEnforced.h"
#include "platform/heap.h"
#include "screen/keyboard.h"

using namespace meridox;

namespace {

// A small file system of its own, when this process may mount one.
struct SmallDisk {
    std::string path;
    // Stays false when the mount is refused, as it is without the needed privilege. A test must
    // look at it and skip, or it would write to the ordinary disk.
    bool mounted = false;
    SmallDisk(const std::string& where, const char* options) : path(where) {
        // The directory comes first because a mount needs an existing place to go.
        std::filesystem::create_directory(path);
        mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk() {
        // The lazy unmount takes the file system out of the tree even if something in it is still
        // open, so the folder can be cleared away afterwards.
        if (mounted) umount2(path.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same path a second time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
};

std::vector<std::string> bigText(int lines) {
    std::vector<std::string> text;
    for (int i = 0; i < lines; ++i) text.push_back("Zeile " + std::to_string(i) + std::string(60, 'x'));
    return text;
}

}  // namespace

// --- loading -------------------------------------------------------------------

TEST_F(FilesTest, AFileThatCannotBeReadIsReportedAndLeftAlone) {
    writeFile("secret.txt", "geheim\r\n");
    // With no permission bits the file exists but cannot be opened, which must not pass for a file
    // that is missing.
    chmod(path("secret.txt").c_str(), 0);
    // Mode bits do not hold back a process running as root, so the load needs this object alive
    // around it.
    PermissionsEnforced enforced;
    load("secret.txt");
    EXPECT_TRUE(editor.commandFailed);
    EXPECT_TRUE(shownMessage(Msg::AccessDenied));
    EXPECT_EQ(row(1).find(messageText(Msg::NewFileCreated)), std::string::npos);
    // The permission has to come back before the test itself can read the file.
    chmod(path("secret.txt").c_str(), 0600);
    EXPECT_EQ(readFile("secret.txt"), "geheim\r\n");
}

TEST_F(FilesTest, ANewFileIsProvedWithoutTouchingWhatIsThere) {
    load("neu.txt");
    EXPECT_FALSE(editor.commandFailed);
    EXPECT_NE(row(1).find(messageText(Msg::NewFileCreated)), std::string::npos);
    // The name is only taken into the window; nothing appears on disk before a save.
    EXPECT_FALSE(exists("neu.txt"));
    EXPECT_EQ(current()->fileName, path("neu.txt"));

    // A link to nowhere is not a file to make: the link stays.
    forgetSnapshots();
    // The folder of the target does not exist either, so nothing could be created through the
    // link.
    std::filesystem::create_symlink(path("nirgends/ziel.txt"), path("link.txt"));
    load("link.txt");
    EXPECT_TRUE(shownMessage(Msg::AccessDenied));
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.txt")));
}

TEST_F(FilesTest, DirectoriesAndDevicesAreNotLoaded) {
    std::filesystem::create_directory(path("ordner"));
    load("ordner");
    EXPECT_TRUE(shownMessage(Msg::AccessDenied));
    EXPECT_TRUE(editor.commandFailed);
    forgetSnapshots();
    Window* w = current();
    setText(w, {""});
    nextCommand();
    loadFile("/dev/null");
    EXPECT_TRUE(shownMessage(Msg::CannotReadDevice));
    EXPECT_EQ(w->fileName, "NONAME");
}

TEST_F(FilesTest, ALoadStoppedByLackOfMemoryKeepsWhatWasReadMarkedIncomplete) {
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += "Zeile " + std::to_string(i) + std::string(60, 'x') + "\r\n";
    writeFile("gross.txt", bytes);
    // The file has about 1.4 MB, far more than the 600 KB allowed on top of what is in use now.
    // Memory therefore runs out in the middle of the load.
    heapSetLimit(heapUsed() + 600 * 1024);
    replies({"\x1b", "\x1b"});
    load("gross.txt");
    // The limit outlasts the load and must go up again, or the checks and saves below would run
    // short as well.
    heapSetLimit(uint64_t(1) << 30);
    EXPECT_TRUE(shownMessage(Msg::NoMemory));
    EXPECT_TRUE(shownMessage(Msg::TextIncomplete));
    const std::vector<std::string> loaded = text();
    ASSERT_GT(loaded.size(), 10u);
    EXPECT_LT(loaded.size(), 20000u);
    EXPECT_EQ(loaded[0], "Zeile 0" + std::string(60, 'x'));
    // This mark is what makes a later save ask before it replaces a whole file with part of its
    // text.
    EXPECT_TRUE(current()->incomplete);
    EXPECT_TRUE(current()->modified);
    // The window keeps the text: the load is not taken back.
    EXPECT_FALSE(editor.commandFailed);

    // Saving over its file asks first; N leaves the file as it is.
    forgetSnapshots();
    replies({"n"});
    save();
    EXPECT_TRUE(shownMessage(Msg::OverwriteFileQuestion));
    EXPECT_EQ(readFile("gross.txt"), bytes);
    EXPECT_TRUE(current()->modified);
    // J writes what the text holds.
    replies({"j"});
    save();
    EXPECT_NE(readFile("gross.txt"), bytes);
    // The backup holds the complete old file, so even an agreed overwrite loses nothing. The
    // successful save then clears both marks.
    EXPECT_EQ(readFile("gross.txt.BAK"), bytes);
    EXPECT_FALSE(current()->modified);
    EXPECT_FALSE(current()->incomplete);
}

TEST_F(FilesTest, TheAbortKeyStopsALoadAndTheTextIsMarked) {
    std::string bytes;
    for (int i = 0; i < 200; ++i) bytes += std::string(70, 'a') + "\r\n";
    writeFile("lang.txt", bytes);
    editor.longOperation = true;
    // The key is already waiting when the load starts, so the load finds it on the way.
    pushKeys("\x15");  // ^U, the abort key
    replies({"\x1b", "\x1b"});
    Window* w = current();
    setText(w, {""});
    w->fileName = "NONAME";
    editor.commandFailed = false;
    loadFile(path("lang.txt"));
    EXPECT_TRUE(shownMessage(Msg::CommandAborted));
    EXPECT_TRUE(shownMessage(Msg::TextIncomplete));
    EXPECT_TRUE(w->incomplete);
    EXPECT_TRUE(w->modified);
    // The window takes the file's name although the load stopped, so a save would go to the
    // complete file. That is why the incomplete mark matters here.
    EXPECT_EQ(w->fileName, path("lang.txt"));
}

TEST_F(FilesTest, AReadErrorMarksTheTextIncomplete) {
    // Reading the process's memory at address 0 fails with an I/O error.
    Window* w = current();
    setText(w, {""});
    nextCommand();
    replies({"\x1b", "\x1b"});
    loadFile("/proc/self/mem");
    // Whether this read fails depends on the system, so without an error the test skips instead of
    // failing.
    if (!shownMessage(Msg::DiskReadError)) GTEST_SKIP() << "no read error to be had here";
    EXPECT_TRUE(shownMessage(Msg::TextIncomplete));
    EXPECT_TRUE(w->incomplete);
}

// --- saving --------------------------------------------------------------------

TEST_F(FilesTest, AFullDiskLeavesTheFileAndTheTextAsTheyWere) {
    // The two short files fit into 16 KB, but the new text of nearly 70 KB does not, so the write
    // fails partway.
    SmallDisk disk(path("klein"), "size=16k");
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small file system here";
    writeFile("klein/brief.txt", "alt\r\n");
    writeFile("klein/brief.txt.BAK", "uralt\r\n");
    load("klein/brief.txt");
    setText(bigText(1000));
    current()->modified = true;
    save();
    EXPECT_TRUE(editor.commandFailed);
    EXPECT_TRUE(shownMessage(Msg::ShortWrite));
    EXPECT_TRUE(current()->modified);
    EXPECT_EQ(readFile("klein/brief.txt"), "alt\r\n");
    EXPECT_EQ(readFile("klein/brief.txt.BAK"), "uralt\r\n");
    // Only the file and its backup are there: what the failed save had written is gone again.
    EXPECT_EQ(entriesIn(path("klein")), 2);

    // J to the not-saved question keeps the window and its text.
    nextCommand();
    // J tries the save once more and it fails again, so the function must return false or the
    // window would close with the only copy of the text. The second key answers the error message.
    replies({"j", "\x1b"});
    EXPECT_FALSE(confirmSaveOnClose());
    EXPECT_TRUE(current()->modified);
    EXPECT_EQ(text().size(), 1000u);
}

TEST_F(FilesTest, AShortWriteIsReported) {
    setText({"a", "b"});
    current()->modified = true;
    nextCommand();
    // On Linux every write to this device fails as if the disk were full, so no small disk is
    // needed.
    writeText("/dev/full", true);
    EXPECT_TRUE(editor.commandFailed);
    EXPECT_TRUE(shownMessage(Msg::ShortWrite));
    EXPECT_TRUE(current()->modified);
}

// A folder that takes no new name: the writable file in it is rewritten in
// place (no backup can be made there); a file without write permission is
// not written at all.
TEST_F(FilesTest, AReadOnlyDirectoryKeepsItsNamesAndAReadOnlyFileStays) {
    std::filesystem::create_directory(path("fest"));
    writeFile("fest/a.txt", "alt\r\n");
    load("fest/a.txt");
    setText({"neu"});
    current()->modified = true;
    // Without write permission on the folder no name can be added or replaced in it, but an
    // existing file can still be written.
    chmod(path("fest").c_str(), 0555);
    {
        // The inner block ends this before the chmod below gives the folder its permissions back.
        PermissionsEnforced enforced;
        save();
    }
    chmod(path("fest").c_str(), 0755);
    EXPECT_FALSE(editor.commandFailed);
    EXPECT_FALSE(current()->modified);
    EXPECT_EQ(readFile("fest/a.txt"), "neu\x1A");
    EXPECT_EQ(entriesIn(path("fest")), 1);

    forgetSnapshots();
    writeFile("fest/b.txt", "alt\r\n");
    load("fest/b.txt");
    setText({"neu"});
    current()->modified = true;
    // The folder is writable this time, so a new file could be renamed over this one whatever its
    // mode. The save has to respect the file's own permission.
    chmod(path("fest/b.txt").c_str(), 0444);
    {
        PermissionsEnforced enforced;
        save();
    }
    EXPECT_TRUE(shownMessage(Msg::AccessDenied));
    EXPECT_TRUE(current()->modified);
    EXPECT_EQ(readFile("fest/b.txt"), "alt\r\n");
}

TEST_F(FilesTest, AFileThatVanishedIsWrittenAgainAndAVanishedFolderIsReported) {
    writeFile("weg.txt", "alt\r\n");
    load("weg.txt");
    current()->modified = true;
    std::filesystem::remove(path("weg.txt"));
    save();
    EXPECT_FALSE(editor.commandFailed);
    // The line end after "alt" leaves an empty last line, so it is written back before the closing
    // 0x1A. With no old file there is nothing to back up.
    EXPECT_EQ(readFile("weg.txt"), "alt\r\n\x1A");
    EXPECT_FALSE(exists("weg.txt.BAK"));

    std::filesystem::create_directory(path("sub"));
    writeFile("sub/b.txt", "b\r\n");
    load("sub/b.txt");
    current()->modified = true;
    // A missing file can be made again, but its folder is not: the save fails and the text stays
    // modified.
    std::filesystem::remove_all(path("sub"));
    save();
    EXPECT_TRUE(editor.commandFailed);
    EXPECT_TRUE(shownMessage(Msg::PathNotFound));
    EXPECT_TRUE(current()->modified);
}

TEST_F(FilesTest, ABackupThatCannotBeMadeStopsTheSave) {
    writeFile("c.txt", "alt\r\n");
    // A directory under the backup's name cannot be replaced by a file. The save must stop before
    // it touches c.txt, since the old text would have no copy.
    std::filesystem::create_directory(path("c.txt.BAK"));
    load("c.txt");
    setText({"neu"});
    current()->modified = true;
    save();
    EXPECT_TRUE(editor.commandFailed);
    EXPECT_TRUE(shownMessage(Msg::CannotDeleteOldBackup));
    EXPECT_EQ(readFile("c.txt"), "alt\r\n");
    EXPECT_EQ(entriesIn(folder), 3);  // home, c.txt, c.txt.BAK
}

TEST_F(FilesTest, ASavedFileKeepsItsPermissionsAndItsLink) {
    writeFile("ziel.txt", "alt\r\n");
    chmod(path("ziel.txt").c_str(), 0640);
    // The save must go through the link to its target. Putting a new file in place of the link
    // would leave ziel.txt with the old text. The backup is named after the target too.
    std::filesystem::create_symlink("ziel.txt", path("verweis.txt"));
    load("verweis.txt");
    setText({"neu"});
    current()->modified = true;
    save();
    EXPECT_FALSE(editor.commandFailed);
    EXPECT_TRUE(std::filesystem::is_symlink(path("verweis.txt")));
    EXPECT_EQ(readFile("verweis.txt"), "neu\x1A");
    EXPECT_EQ(readFile("ziel.txt.BAK"), "alt\r\n");
    struct stat st;
    ASSERT_EQ(stat(path("ziel.txt").c_str(), &st), 0);
    // The mask drops the file type bits, leaving only the permissions to compare.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FilesTest, AnAbortedSaveLeavesTheFile) {
    writeFile("d.txt", "alt\r\n");
    load("d.txt");
    setText(bigText(2000));
    current()->modified = true;
    nextCommand();
    replies({"\x1b"});
    // The abort key is waiting before the save begins; the Esc above answers the message that
    // follows.
    pushKeys("\x15");
    saveText();
    EXPECT_TRUE(shownMessage(Msg::CommandAborted));
    EXPECT_TRUE(current()->modified);
    EXPECT_EQ(readFile("d.txt"), "alt\r\n");
    EXPECT_FALSE(exists("d.txt.BAK"));
    // The home folder and d.txt are all that is left, so neither a backup nor a half-written file
    // stays behind.
    EXPECT_EQ(entriesIn(folder), 2);
}

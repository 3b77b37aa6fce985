/*
 * Checks the DOS-style file calls against real files in a temporary directory. Each call answers a
 * DOS code and hands results back through reference parameters, so the tests look at both. Writes
 * are gathered and reads run ahead, and much of the code checks that this stays invisible:
 * positions, sizes, cuts and later reads must behave as if each call had gone straight to the
 * file. Host errors are provoked with hostFaults, missing paths, permissions and device files, and
 * must come back as the matching DOS code or as a short count.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "platform/fileSaving.h"
#include "platform/hostFaults.h"
#include "tests/support/tempDir.h"
#include "tests/support/writeCalls.h"

using namespace meridox;

namespace {

// Each test gets a fixture of its own and with it a fresh directory. dir.path ends with a slash,
// so names are simply appended.
class DosFiles : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(DosFiles, ReadWriteSeekAndSizeRoundTrip) {
    FileHandle h = NoFile;
    ASSERT_EQ(dosCreate(dir.path + "a.txt", h), DosOk);
    uint32_t moved = 0;
    ASSERT_EQ(dosWrite(h, "Hallo Welt", 10, moved), DosOk);
    EXPECT_EQ(moved, 10u);
    int64_t size = 0, pos = 0;
    EXPECT_EQ(dosFileSize(h, size), DosOk);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(dosSeek(h, 6, SeekFrom::Start, pos), DosOk);
    EXPECT_EQ(pos, 6);
    char buffer[16] = {};
    // Asking for 16 bytes with 4 left is no error: the answer is DosOk and moved holds 4. The end
    // of a file shows only in that count.
    EXPECT_EQ(dosRead(h, buffer, 16, moved), DosOk);
    EXPECT_EQ(std::string(buffer, moved), "Welt");
    EXPECT_EQ(dosSeek(h, -4, SeekFrom::End, pos), DosOk);
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(dosClose(h), DosOk);
    EXPECT_EQ(dir.read("a.txt"), "Hallo Welt");
    // Created again, the file is empty.
    ASSERT_EQ(dosCreate(dir.path + "a.txt", h), DosOk);
    EXPECT_EQ(dosClose(h), DosOk);
    EXPECT_EQ(dir.read("a.txt"), "");
}

// A file written through the 4096-byte buffer goes to the host in large
// blocks, and reads, seeks and sizes in between see every byte written.
TEST_F(DosFiles, WritesAreGatheredAndSeenByEveryLaterCall) {
    FileHandle h = NoFile;
    ASSERT_EQ(dosCreateNew(dir.path + "big.txt", h), DosOk);
    std::string expected;
    const long before = writeCalls();
    for (int i = 0; i < 1000; ++i) {
        const std::string piece(4096, char('a' + i % 26));
        uint32_t moved = 0;
        ASSERT_EQ(dosWrite(h, piece.data(), uint32_t(piece.size()), moved), DosOk);
        ASSERT_EQ(moved, piece.size());
        expected += piece;
    }
    // Taken before the size is asked for, since that call may itself write out what waits. About 4
    // MB in at most 40 calls means some 100 KB per call, far more than the 4096 bytes of each
    // dosWrite.
    const long calls = writeCalls() - before;
    int64_t size = 0, pos = 0;
    ASSERT_EQ(dosFileSize(h, size), DosOk);
    EXPECT_EQ(size, int64_t(expected.size()));
    EXPECT_LE(calls, 40) << "4 MB in " << calls << " write calls";
    // Overwritten in the middle, read back behind it, appended at the end.
    uint32_t moved = 0;
    ASSERT_EQ(dosSeek(h, 5, SeekFrom::Start, pos), DosOk);
    ASSERT_EQ(dosWrite(h, "XYZ", 3, moved), DosOk);
    expected.replace(5, 3, "XYZ");
    char buffer[4] = {};
    // No seek in between: the write of 3 bytes at 5 leaves the position at 8, and reading goes on
    // from there. Reads and writes share one position.
    ASSERT_EQ(dosRead(h, buffer, 4, moved), DosOk);
    EXPECT_EQ(std::string(buffer, moved), expected.substr(8, 4));
    ASSERT_EQ(dosSeek(h, 0, SeekFrom::End, pos), DosOk);
    ASSERT_EQ(dosWrite(h, "end", 3, moved), DosOk);
    expected += "end";
    EXPECT_EQ(dosCommit(h), DosOk);
    EXPECT_EQ(dosClose(h), DosOk);
    EXPECT_EQ(dir.read("big.txt"), expected);
    // No disk space stays reserved behind the end.
    struct stat st {};
    ASSERT_EQ(stat((dir.path + "big.txt").c_str(), &st), 0);
    // st_blocks counts units of 512 bytes. Two blocks of 4096 are allowed for rounding; space
    // reserved for growth and not given back would exceed that.
    EXPECT_LT(st.st_blocks * 512, st.st_size + 2 * 4096);
}

// Many megabytes in writes of every size, one far larger than a block
// among them and a size asked for on the way: the file holds every byte in
// order, synced, with no space reserved behind its end.
TEST_F(DosFiles, ALargeFileGathersInOrderAcrossItsWriteback) {
    FileHandle h = NoFile;
    ASSERT_EQ(dosCreateNew(dir.path + "gross.txt", h), DosOk);
    std::string expected;
    uint32_t seed = 7;
    for (int i = 0; i < 1400; ++i) {
        // A fixed seed gives the same sizes on each run. The shift binds before the mask, so
        // lengths run from 0 to 8191, and empty writes and pieces that cross block borders can
        // both occur.
        seed = seed * 1103515245u + 12345u;
        const std::string piece =
            i == 700 ? std::string(300000, 'L') : std::string(seed >> 16 & 8191, char('a' + i % 26));
        uint32_t moved = 0;
        ASSERT_EQ(dosWrite(h, piece.data(), uint32_t(piece.size()), moved), DosOk);
        ASSERT_EQ(moved, piece.size());
        expected += piece;
        if (i == 1000) {
            int64_t size = 0;
            ASSERT_EQ(dosFileSize(h, size), DosOk);
            EXPECT_EQ(size, int64_t(expected.size()));
        }
    }
    EXPECT_EQ(dosCommit(h), DosOk);
    EXPECT_EQ(dosClose(h), DosOk);
    // Compared with EXPECT_TRUE, so a failure does not print megabytes of text.
    EXPECT_TRUE(dir.read("gross.txt") == expected);
    struct stat st {};
    ASSERT_EQ(stat((dir.path + "gross.txt").c_str(), &st), 0);
    EXPECT_LT(st.st_blocks * 512, st.st_size + 2 * 4096);
}

// A write that fails at the n-th call finds the earlier calls' gathered
// bytes in the file; a full disk still lets a write go that does not make
// the file grow; a cut comes after what waits.
TEST_F(DosFiles, GatheredWritesMeetFaultsAndCutsInOrder) {
    struct Case {
        const char* name;
        int error;
        int result;            // of the failing write
        const char* expected;  // the file at the end
    };
    const Case cases[] = {
        {"IoError", EIO, DosCriticalError, "aaaabbbb"},
        {"DiskFull", ENOSPC, DosOk, "aaaXbbbb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileHandle h = NoFile;
        ASSERT_EQ(dosCreate(dir.path + "f.txt", h), DosOk);
        uint32_t moved = 0;
        ASSERT_EQ(dosWrite(h, "aaaa", 4, moved), DosOk);
        ASSERT_EQ(dosWrite(h, "bbbb", 4, moved), DosOk);
        // The next write call to the host is to fail. "aaaa" and "bbbb" were already accepted and
        // must reach the file in both cases. For a full disk the failing write answers DosOk with
        // 0 bytes moved, for an I/O error it answers an error code.
        hostFaults.writesUntilFailure = 1;
        hostFaults.writeError = c.error;
        EXPECT_EQ(dosWrite(h, "cccc", 4, moved), c.result);
        EXPECT_EQ(moved, 0u);
        int64_t pos = 0;
        ASSERT_EQ(dosSeek(h, 3, SeekFrom::Start, pos), DosOk);
        // The result differs between the cases and is judged by the file instead. Offset 3 lies
        // inside the 8 bytes present, so on the full disk the X replaces an "a"; after the I/O
        // error it does not arrive.
        dosWrite(h, "X", 1, moved);
        // Reset before closing, so that the injected fault cannot hit the close or the next case.
        resetHostFaults();
        dosClose(h);
        EXPECT_EQ(dir.read("f.txt"), c.expected);
    }
    FileHandle h = NoFile;
    ASSERT_EQ(dosCreate(dir.path + "f.txt", h), DosOk);
    uint32_t moved = 0;
    ASSERT_EQ(dosWrite(h, "abcdef", 6, moved), DosOk);
    // The six bytes may still be waiting when the cut comes. If they were written after it, the
    // file would end up as "abcdef" again.
    EXPECT_EQ(dosTruncate(h, 2), DosOk);
    EXPECT_EQ(dosClose(h), DosOk);
    EXPECT_EQ(dir.read("f.txt"), "ab");
}

TEST_F(DosFiles, ReadingAheadKeepsPositionsExact) {
    std::string content;
    for (int i = 0; i < 300000; ++i) content.push_back(char('a' + i % 26));
    dir.write("big.txt", content);
    FileHandle h = NoFile;
    ASSERT_EQ(dosOpen(dir.path + "big.txt", OpenMode::Read, h), DosOk);
    std::string got(4096, '\0');
    uint32_t moved = 0;
    ASSERT_EQ(dosRead(h, got.data(), 4096, moved), DosOk);
    ASSERT_EQ(moved, 4096u);
    EXPECT_EQ(got, content.substr(0, 4096));
    int64_t pos = 0;
    // Moving by 0 asks for the position. It must be 4096, the bytes handed out, and not the place
    // up to which the host file was read ahead. The next relative seek counts from there too: 4096
    // + 10 = 4106.
    EXPECT_EQ(dosSeek(h, 0, SeekFrom::Current, pos), DosOk);
    EXPECT_EQ(pos, 4096);
    EXPECT_EQ(dosSeek(h, 10, SeekFrom::Current, pos), DosOk);
    EXPECT_EQ(pos, 4106);
    ASSERT_EQ(dosRead(h, got.data(), 5, moved), DosOk);
    EXPECT_EQ(got.substr(0, 5), content.substr(4106, 5));
    // Every byte once, to the end, in loads of the editor's size.
    ASSERT_EQ(dosSeek(h, 0, SeekFrom::Start, pos), DosOk);
    std::string all;
    // 300000 bytes are 73 full loads and one of 992, which ends the loop.
    do {
        ASSERT_EQ(dosRead(h, got.data(), 4096, moved), DosOk);
        all.append(got.data(), moved);
    } while (moved == 4096);
    EXPECT_EQ(all, content);
    EXPECT_EQ(dosClose(h), DosOk);
}

TEST_F(DosFiles, ErrorsAnswerDosCodes) {
    FileHandle h = NoFile;
    mkdir((dir.path + "sub").c_str(), 0755);
    dir.write("there.txt", "x");
    // DOS tells a missing file from a missing directory on the way to it. A failed open leaves the
    // handle at NoFile.
    EXPECT_EQ(dosOpen(dir.path + "missing.txt", OpenMode::Read, h), DosFileNotFound);
    EXPECT_EQ(h, NoFile);
    EXPECT_EQ(dosOpen(dir.path + "nodir/missing.txt", OpenMode::Read, h), DosPathNotFound);
    EXPECT_EQ(dosCreate(dir.path + "nodir/new.txt", h), DosPathNotFound);
    // A plain file used as a directory counts as a bad path, not as a missing file.
    EXPECT_EQ(dosOpen(dir.path + "there.txt/x", OpenMode::Read, h), DosPathNotFound);
    // A directory is not a file to open, for reading or writing.
    EXPECT_EQ(dosOpen(dir.path + "sub", OpenMode::Read, h), DosAccessDenied);
    EXPECT_EQ(h, NoFile);
    EXPECT_EQ(dosOpen(dir.path + "sub", OpenMode::Write, h), DosAccessDenied);
    EXPECT_EQ(dosCreate(dir.path + "sub", h), DosAccessDenied);
    EXPECT_EQ(dosDelete(dir.path + "sub"), DosAccessDenied);
    EXPECT_EQ(dosCreateNew(dir.path + "there.txt", h), DosFileExists);
    EXPECT_EQ(dosDelete(dir.path + "missing.txt"), DosFileNotFound);
    EXPECT_EQ(dosRename(dir.path + "missing.txt", dir.path + "b.txt"), DosFileNotFound);
    EXPECT_EQ(dosRename(dir.path + "there.txt", dir.path + "nodir/b.txt"), DosPathNotFound);
    EXPECT_EQ(dosChangeDirectory(dir.path + "nodir"), DosPathNotFound);
    uint32_t moved;
    char b;
    EXPECT_EQ(dosRead(NoFile, &b, 1, moved), DosInvalidHandle);
    EXPECT_EQ(dosClose(NoFile), DosInvalidHandle);
}

TEST_F(DosFiles, NoPermissionIsAccessDenied) {
    FileHandle h = NoFile;
    // Even the superuser may not remove a file of the kernel's.
    EXPECT_EQ(dosDelete("/proc/version"), DosAccessDenied);
    // File modes do not bind the superuser, so locked files prove nothing when the tests run as
    // root. In that case a read-only file of the kernel is used, if the system has it.
    if (geteuid() != 0) {
        const std::string locked = dir.write("locked.txt", "x");
        chmod(locked.c_str(), 0);
        EXPECT_EQ(dosOpen(locked, OpenMode::Read, h), DosAccessDenied);
        chmod(dir.path.c_str(), 0555);
        EXPECT_EQ(dosCreate(dir.path + "new.txt", h), DosAccessDenied);
        // Write permission comes back so that the temporary directory can be cleaned up.
        chmod(dir.path.c_str(), 0755);
    } else if (access("/sys/kernel/notes", F_OK) == 0) {
        EXPECT_EQ(dosOpen("/sys/kernel/notes", OpenMode::Write, h), DosAccessDenied);
    }
}

TEST_F(DosFiles, FullDiskIsShortWriteWithoutError) {
    FileHandle h = NoFile;
    // Each write to /dev/full fails for lack of space. As under DOS the code is still DosOk, so
    // callers must compare the count written with the count they asked for.
    ASSERT_EQ(dosOpen("/dev/full", OpenMode::Write, h), DosOk);
    uint16_t info = 0;
    EXPECT_EQ(dosDeviceInfo(h, info), DosOk);
    EXPECT_TRUE(info & DeviceInfoIsDevice);
    uint32_t written = 99;
    EXPECT_EQ(dosWrite(h, "abcd", 4, written), DosOk);
    EXPECT_LT(written, 4u);
    EXPECT_EQ(dosClose(h), DosOk);
}

TEST_F(DosFiles, DeviceInformationTellsFilesFromDevices) {
    FileHandle h = NoFile;
    dir.write("plain.txt", "x");
    ASSERT_EQ(dosOpen(dir.path + "plain.txt", OpenMode::Read, h), DosOk);
    // Starts with every bit set, so the device bit must really be cleared for a plain file.
    uint16_t info = 0xFFFF;
    EXPECT_EQ(dosDeviceInfo(h, info), DosOk);
    EXPECT_FALSE(info & DeviceInfoIsDevice);
    dosClose(h);
    FileStatus st;
    EXPECT_EQ(dosFileStatus("/dev/null", st), DosOk);
    EXPECT_TRUE(st.device);
    EXPECT_FALSE(st.regular);
}

TEST_F(DosFiles, OpenFilesAreCloseOnExec) {
    FileHandle h = NoFile;
    dir.write("help.txt", "x");
    ASSERT_EQ(dosOpen(dir.path + "help.txt", OpenMode::Read, h), DosOk);
    // The handle is the host's file descriptor. With this flag set, a program started while the
    // file is open does not inherit it.
    EXPECT_TRUE(fcntl(h, F_GETFD) & FD_CLOEXEC);
    dosClose(h);
}

TEST_F(DosFiles, RenameReplacesAndDeleteRemoves) {
    dir.write("new.tmp", "neu");
    dir.write("old.txt", "alt");
    EXPECT_EQ(dosRename(dir.path + "new.tmp", dir.path + "old.txt"), DosOk);
    EXPECT_EQ(dir.read("old.txt"), "neu");
    EXPECT_FALSE(dir.exists("new.tmp"));
    EXPECT_EQ(dosDelete(dir.path + "old.txt"), DosOk);
    EXPECT_FALSE(dir.exists("old.txt"));
}

TEST_F(DosFiles, StatusLinksPermissionsAndCommit) {
    const std::string target = dir.write("target.txt", "12345");
    // The first link is relative and is resolved from its own directory, not from the current one.
    // The second is absolute and points to the first, so a chain has to be followed to its end.
    symlink("target.txt", (dir.path + "link1").c_str());
    symlink((dir.path + "link1").c_str(), (dir.path + "link2").c_str());
    EXPECT_EQ(dosResolveLinks(dir.path + "link2"), target);
    EXPECT_EQ(dosResolveLinks(dir.path + "target.txt"), target);
    // A link to a file not yet there still names it (a save creates it).
    symlink("later.txt", (dir.path + "dangling").c_str());
    EXPECT_EQ(dosResolveLinks(dir.path + "dangling"), dir.path + "later.txt");

    FileStatus st;
    // The status is that of the file behind the links: regular, with the 5 bytes of the target.
    EXPECT_EQ(dosFileStatus(dir.path + "link2", st), DosOk);
    EXPECT_TRUE(st.exists && st.regular && !st.directory);
    EXPECT_EQ(st.size, 5);
    EXPECT_EQ(dosSetPermissions(target, 0640), DosOk);
    EXPECT_EQ(dosFileStatus(target, st), DosOk);
    EXPECT_EQ(st.permissions, 0640u);
    EXPECT_EQ(dosFileStatus(dir.path + "none", st), DosFileNotFound);
    // st still holds the target's data from the call before, so a failed call has to reset exists.
    EXPECT_FALSE(st.exists);

    FileHandle h = NoFile;
    ASSERT_EQ(dosOpen(target, OpenMode::ReadWrite, h), DosOk);
    EXPECT_EQ(dosCommit(h), DosOk);
    dosClose(h);
}

TEST_F(DosFiles, CurrentDirectoryAndFreeSpace) {
    std::string before;
    ASSERT_EQ(dosGetCurrentDirectory(before), DosOk);
    EXPECT_EQ(before[0], '/');
    // The directory is made with the host's UTF-8 name, while the dos calls take and return code
    // page 437. The literal is split after \x9A because the b that follows would be read as
    // another hex digit.
    mkdir((dir.path + "Übung").c_str(), 0755);
    ASSERT_EQ(dosChangeDirectory(dir.path + "\x9A"
                                            "bung"),
              DosOk);  // Ü in code page 437
    std::string now;
    EXPECT_EQ(dosGetCurrentDirectory(now), DosOk);
    // The last 6 bytes: the slash, one byte for Ü and the four letters of "bung".
    EXPECT_EQ(now.substr(now.size() - 6),
              "/\x9A"
              "bung");
    EXPECT_GT(dosFreeDiskSpace(""), 0);
    EXPECT_EQ(dosFreeDiskSpace(dir.path + "nothing/here"), -1);
    // The current directory belongs to the whole process, so later tests would otherwise start in
    // a directory that is about to be removed.
    ASSERT_EQ(dosChangeDirectory(before), DosOk);
}

}  // namespace

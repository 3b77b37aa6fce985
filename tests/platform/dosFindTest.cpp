/*
 * Runs the DOS-style file search against a real temporary directory and checks how a time is
 * packed into DOS date and time words. The fixture fills the directory with names that differ in
 * case, extension, kind and permission, and findAll drives one search from the first entry to the
 * last. Open searches sit in state shared by the process, so each one must run out or be closed.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <map>

#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "platform/dosFind.h"
#include "tests/support/tempDir.h"

using namespace meridox;

namespace {

// Asks on until the answer is not DosOk. That answer must be DosNoMoreFiles with f.search already
// null: a search that runs out releases itself and needs no dosFindClose.
std::map<std::string, FindData> findAll(const std::string& mask, uint8_t attributes) {
    std::map<std::string, FindData> found;
    FindData f;
    int rc = dosFindFirst(mask, attributes, f);
    while (rc == DosOk) {
        found[f.name] = f;
        rc = dosFindNext(f);
    }
    EXPECT_EQ(rc, DosNoMoreFiles);
    EXPECT_EQ(f.search, nullptr);
    return found;
}

class DosFind : public ::testing::Test {
  protected:
    TempDir dir;
    void SetUp() override {
        dir.write("Brief.TXT", "0123456789");
        dir.write("notiz.txt", "");
        dir.write("README", "r");
        dir.write(".versteckt", "h");
        mkdir((dir.path + "Ordner").c_str(), 0755);
        const std::string locked = dir.write("fest.txt", "x");
        chmod(locked.c_str(), 0444);
    }
};

TEST_F(DosFind, AttributesDecideWhatIsListed) {
    auto normal = findAll(dir.path + "*.*", 0);
    EXPECT_EQ(normal.size(), 4u);  // no directories, no hidden names
    EXPECT_TRUE(normal.count("Brief.TXT") && normal.count("notiz.txt") && normal.count("README") &&
                normal.count("fest.txt"));

    auto all = findAll(dir.path + "*.*", AttrAll);
    EXPECT_TRUE(all.count(".versteckt"));
    EXPECT_TRUE(all.count("Ordner"));
    EXPECT_TRUE(all.count(".."));
    EXPECT_EQ(all[".versteckt"].attribute & AttrHidden, AttrHidden);
    EXPECT_EQ(all["Ordner"].attribute, AttrDirectory);
    // The name begins with a dot, yet the parent entry must not count as hidden; the mask shows
    // the directory bit set and the hidden bit clear.
    EXPECT_EQ(all[".."].attribute & (AttrDirectory | AttrHidden), AttrDirectory);
    EXPECT_EQ(all["Brief.TXT"].size, 10);
    // Root may write whatever the mode bits say, so the read-only bit is expected only for other
    // users.
    if (geteuid() != 0) {
        EXPECT_EQ(all["fest.txt"].attribute & AttrReadOnly, AttrReadOnly);
    }
    EXPECT_EQ(all["notiz.txt"].attribute & AttrReadOnly, 0);

    // AttrDirectory adds directories to the plain files, it does not replace them: README is still
    // listed.
    auto dirs = findAll(dir.path + "*", AttrDirectory);
    EXPECT_TRUE(dirs.count("Ordner") && dirs.count("README"));
    EXPECT_FALSE(dirs.count("notiz.txt"));  // a mask without a dot: names without one
}

TEST_F(DosFind, MasksAreCaseInsensitiveAndMissingOnesAnswer18Or3) {
    auto txt = findAll(dir.path + "*.txt", 0);
    EXPECT_EQ(txt.size(), 3u);
    // Testing for a name finds it whatever its case.
    FindData f;
    EXPECT_EQ(dosFindFirst(dir.path + "brief.txt", 0x3F, f), DosOk);
    EXPECT_EQ(f.name, "Brief.TXT");
    // After a single hit the search is still open and has to be closed by hand.
    dosFindClose(f);
    EXPECT_EQ(f.search, nullptr);
    EXPECT_EQ(dosFindFirst(dir.path + "*.doc", 0, f), DosNoMoreFiles);
    EXPECT_EQ(dosFindFirst(dir.path + "nichtda/*.*", 0, f), DosPathNotFound);
    EXPECT_TRUE(fileServices.searches.empty());
}

TEST_F(DosFind, RelativeMaskSearchesTheCurrentDirectory) {
    std::string before;
    dosGetCurrentDirectory(before);
    ASSERT_EQ(dosChangeDirectory(dir.path), DosOk);
    auto found = findAll("README", 0);
    EXPECT_EQ(found.size(), 1u);
    // The current directory belongs to the whole process and would stay changed for later tests.
    dosChangeDirectory(before);
}

TEST(DosDateTime, PacksTheModificationTime) {
    struct tm tm {};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;  // March
    tm.tm_mday = 17;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 31;
    // Lets mktime find out about daylight saving, so the hour is not shifted.
    tm.tm_isdst = -1;
    uint16_t date = 0, time = 0;
    packDosDateTime(mktime(&tm), date, time);
    EXPECT_EQ(date, ((2024 - 1980) << 9) | (3 << 5) | 17);
    // Seconds are stored in steps of two: 31 becomes 15.
    EXPECT_EQ(time, (13 << 11) | (45 << 5) | 15);
    packDosDateTime(0, date, time);  // before 1980
    EXPECT_EQ(date, (1 << 5) | 1);
    EXPECT_EQ(time, 0);
}

}  // namespace

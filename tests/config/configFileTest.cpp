/*
 * Saves and loads the settings through real files in a temporary directory that MERIDOX_HOME
 * names. saveSettings writes an image of 218 bytes, and loadSettings accepts such an image or
 * leaves the defaults standing; settingsReadFailed then tells a refused file from a missing one.
 * The global settings and windows.currentWindow are shared by all tests here, so the fixture
 * resets both before a test body runs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command/editorState.h"
#include "command/messages.h"
#include "config/configFile.h"
#include "config/settings.h"
#include "core/window.h"
#include "platform/headless/headless.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/video.h"
#include "tests/support/editorTest.h"
#include "tests/support/tempDir.h"

using namespace meridox;

namespace fs = std::filesystem;

namespace {

// A home directory of the test's own (MERIDOX_HOME), fresh settings, and no
// window unless a test puts one there.
struct ConfigFile : EditorTest {
    // Declared first because members are initialised in this order and the two below read its
    // path.
    TempDir homeFolder;
    const fs::path home{homeFolder.path};
    ScopedEnv homeVariable{"MERIDOX_HOME", homeFolder.path.c_str()};

    void SetUp() override {
        start();
        // With no current window, saveSettings has no window values to take over and writes the
        // settings as they stand.
        windows.currentWindow = nullptr;
        resetSettings();
    }
    void TearDown() override {
        // A test may have pointed this at a Window on its own stack, which is gone by now, so the
        // pointer is cleared before stop() runs.
        windows.currentWindow = nullptr;
        stop();
    }

    // Permission bits do not hold root back, so tests that depend on a refused access skip
    // themselves.
    static bool runningAsRoot() { return geteuid() == 0; }

    // A file that cannot be opened gives an empty string, so a missing file shows up as a failed
    // comparison.
    std::string read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void write(const fs::path& path, std::string_view bytes) const {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    // Uses the program's own builder. Comparing with it shows that the file equals the image,
    // while the layout itself is pinned by the byte offsets in the saving tests.
    static std::string imageOf(const Settings& s) {
        const ConfigImage image = buildSettingsImage(s);
        return {image.begin(), image.end()};
    }
    // Takes a number, a text, a window default and a colour, so a round trip passes through
    // different kinds of fields.
    static Settings changedSettings() {
        Settings s;
        s.tabWidth = 4;
        s.defaultExtension = "TXT";
        s.windowDefaults.rightMargin = 65;
        s.colourColours[0] = 0x1E;
        return s;
    }
};

TEST_F(ConfigFile, SavingDefaultsWritesTheImage) {
    EXPECT_TRUE(saveSettings());
    EXPECT_TRUE(shownMessage(Msg::SettingsSaved));
    EXPECT_FALSE(shownMessage(Msg::SettingsWriteError));
    const std::string bytes = read(home / "meridox.kfg");
    ASSERT_EQ(bytes.size(), 218u);
    EXPECT_EQ(bytes, imageOf(Settings{}));
    EXPECT_EQ(uint8_t(bytes[146]), 0x14);
    // Tab width 8, low byte first. The explicit length 2 is needed because a plain literal would
    // end at its zero byte.
    EXPECT_EQ(bytes.substr(152, 2), std::string("\x08\x00", 2));
    EXPECT_EQ(bytes.substr(181, 2), std::string("\xFF\x00", 2));
    EXPECT_EQ(bytes.substr(216, 2), std::string("\x00\x00", 2));
    // The new image is prepared under this name, and a successful save must not leave it behind.
    EXPECT_FALSE(fs::exists(home / "meridox.kfg.neu"));
}

TEST_F(ConfigFile, SavingTakesTheCurrentWindowsSettings) {
    Window w;
    w.rightMargin = 70;
    w.wordWrap = true;
    w.pageLength = 72;
    windows.currentWindow = &w;
    EXPECT_TRUE(saveSettings());
    EXPECT_EQ(settings.windowDefaults.rightMargin, 70);
    const std::string bytes = read(home / "meridox.kfg");
    ASSERT_EQ(bytes.size(), 218u);
    // The right margin takes bytes 172 and 173, low byte first: 70 is stored as 70, 0.
    EXPECT_EQ(uint8_t(bytes[172]), 70);
    EXPECT_EQ(uint8_t(bytes[173]), 0);
    EXPECT_EQ(uint8_t(bytes[164]), 1);
    EXPECT_EQ(uint8_t(bytes[178]), 72);
}

TEST_F(ConfigFile, SavedSettingsComeBack) {
    settings = changedSettings();
    ASSERT_TRUE(saveSettings());
    // Puts the defaults back in between, so the changed values can come from nowhere but the file.
    resetSettings();
    EXPECT_TRUE(loadSettings());
    EXPECT_FALSE(settingsReadFailed());
    EXPECT_TRUE(settings == changedSettings());
}

TEST_F(ConfigFile, EitherSpellingIsReadAndKept) {
    write(home / "MERIDOX.KFG", imageOf(changedSettings()));
    EXPECT_TRUE(loadSettings());
    EXPECT_TRUE(settings == changedSettings());

    // The file exists in capitals. A save under the lower-case name would leave two files with
    // different contents, so the spelling found must be the one written.
    settings.tabWidth = 3;
    ASSERT_TRUE(saveSettings());
    EXPECT_FALSE(fs::exists(home / "meridox.kfg"));
    EXPECT_EQ(uint8_t(read(home / "MERIDOX.KFG")[152]), 3);
}

TEST_F(ConfigFile, MissingFileKeepsDefaultsSilently) {
    EXPECT_FALSE(loadSettings());
    EXPECT_FALSE(settingsReadFailed());
    EXPECT_TRUE(settings == Settings{});
}

TEST_F(ConfigFile, AnythingButAConfigurationFileIsRefused) {
    const std::string good = imageOf(changedSettings());
    std::string wrongHeader = good;
    // The length stays at 218, so the header alone must get this file refused.
    wrongHeader[10] = 'x';
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // 217 and 219 bytes lie on either side of the right size. The pipe has no writer, so a loader
    // that simply opened it for reading would block and hang the test.
    const Case cases[] = {
        {"short", [&](const fs::path& p) { write(p, good.substr(0, 217)); }},
        {"long", [&](const fs::path& p) { write(p, good + "\n"); }},
        {"empty", [&](const fs::path& p) { write(p, ""); }},
        {"wrong header", [&](const fs::path& p) { write(p, wrongHeader); }},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        for (const char* spelling : {"meridox.kfg", "MERIDOX.KFG"}) {
            const fs::path path = home / spelling;
            // Both spellings are cleared, or a file left by the previous case could be read in
            // place of the new one.
            fs::remove_all(home / "meridox.kfg");
            fs::remove_all(home / "MERIDOX.KFG");
            c.make(path);
            resetSettings();
            EXPECT_FALSE(loadSettings()) << c.what << " " << spelling;
            EXPECT_TRUE(settingsReadFailed()) << c.what << " " << spelling;
            EXPECT_TRUE(settings == Settings{}) << c.what << " " << spelling;
        }
    }
}

TEST_F(ConfigFile, UnreadableFileIsAFailedRead) {
    if (runningAsRoot()) GTEST_SKIP() << "root reads any file";
    write(home / "meridox.kfg", imageOf(changedSettings()));
    fs::permissions(home / "meridox.kfg", fs::perms::none);
    EXPECT_FALSE(loadSettings());
    EXPECT_TRUE(settingsReadFailed());
    EXPECT_TRUE(settings == Settings{});
}

// The name for the prepared image is taken by a directory that is not empty, so it can neither be
// opened for writing nor be removed as an empty directory.
TEST_F(ConfigFile, FailedSaveLeavesTheOldFile) {
    const std::string old = imageOf(changedSettings());
    write(home / "meridox.kfg", old);
    // The new image cannot be written where it would be prepared.
    fs::create_directories(home / "meridox.kfg.neu" / "busy");
    settings.tabWidth = 2;
    EXPECT_FALSE(saveSettings());
    EXPECT_TRUE(shownMessage(Msg::SettingsWriteError));
    EXPECT_FALSE(shownMessage(Msg::SettingsSaved));
    EXPECT_EQ(read(home / "meridox.kfg"), old);
    EXPECT_EQ(settings.tabWidth, 2);  // the settings in memory stay
}

TEST_F(ConfigFile, ReadOnlyDirectoryOrFileIsNotWritten) {
    if (runningAsRoot()) GTEST_SKIP() << "root writes anywhere";
    const std::string old = imageOf(changedSettings());
    write(home / "meridox.kfg", old);
    fs::permissions(home / "meridox.kfg", fs::perms::owner_read);
    // The directory is still writable here, so renaming a new file over the old one would work.
    // The save must therefore respect the file's own write permission.
    EXPECT_FALSE(saveSettings());
    EXPECT_TRUE(shownMessage(Msg::SettingsWriteError));
    EXPECT_EQ(read(home / "meridox.kfg"), old);

    // Drops the screens of the first attempt, whose error message would otherwise satisfy the
    // second check. Now the file is writable but its directory is not.
    forgetSnapshots();
    fs::permissions(home / "meridox.kfg", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(saveSettings());
    EXPECT_TRUE(shownMessage(Msg::SettingsWriteError));
    EXPECT_EQ(read(home / "meridox.kfg"), old);
}

TEST_F(ConfigFile, ALinkedFileIsReplacedBehindItsLink) {
    fs::create_directory(home / "elsewhere");
    write(home / "elsewhere" / "real.kfg", imageOf(Settings{}));
    // Set explicitly so that the check at the end does not depend on the umask.
    fs::permissions(home / "elsewhere" / "real.kfg", fs::perms::owner_read | fs::perms::owner_write);
    // The target is relative and so counts from the directory of the link, not from the working
    // directory.
    fs::create_symlink("elsewhere/real.kfg", home / "meridox.kfg");
    settings = changedSettings();
    ASSERT_TRUE(saveSettings());
    EXPECT_TRUE(fs::is_symlink(home / "meridox.kfg"));
    EXPECT_EQ(read(home / "elsewhere" / "real.kfg"), imageOf(changedSettings()));
    // The replaced file must keep the permissions of the old one.
    EXPECT_EQ(fs::status(home / "elsewhere" / "real.kfg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace

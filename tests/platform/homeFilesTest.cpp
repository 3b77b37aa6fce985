#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/environment.h"
#include "platform/homeFiles.h"
#include "tests/support/tempDir.h"

using namespace meridox;

namespace {

TEST(HomeFiles, ExplicitHomeAndCaseInsensitiveNames) {
    TempDir dir;
    ScopedEnv home("MERIDOX_HOME", dir.path.substr(0, dir.path.size() - 1).c_str());
    EXPECT_EQ(homeDirectoryPath(), dir.path);
    EXPECT_EQ(findHomeFile("MERIDOX.KFG", false), dir.path + "MERIDOX.KFG");
    EXPECT_EQ(homeFileForWriting("meridox.kfg"), dir.path + "meridox.kfg");
    dir.write("meridox.kfg", "x");
    EXPECT_EQ(findHomeFile("MERIDOX.KFG", false), dir.path + "meridox.kfg");
    EXPECT_EQ(homeFileForWriting("MERIDOX.KFG"), dir.path + "meridox.kfg");
    // Whatever the entry is, it is the one of that name (the caller refuses
    // a directory; it must not look past it).
    mkdir((dir.path + "Meridox.Mac").c_str(), 0755);
    EXPECT_EQ(findHomeFile("MERIDOX.MAC", false), dir.path + "Meridox.Mac");
}

TEST(HomeFiles, DataFilesAlsoBesideTheProgram) {
    TempDir dir;
    ScopedEnv home("MERIDOX_HOME", dir.path.c_str());
    const std::string programDir = programDirectoryHost();
    EXPECT_EQ(programPath().substr(0, programDir.size()), programDir);
    const std::string name = "Probe" + std::to_string(getpid()) + ".hlp";
    const std::string beside = programDir + name;
    FILE* f = fopen(beside.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(findHomeFile(name, true), beside);
    EXPECT_EQ(findHomeFile(name, false), dir.path + name);
    EXPECT_TRUE(homeFileExists(name, true));
    EXPECT_FALSE(homeFileExists(name, false));
    unlink(beside.c_str());
}

// Without MERIDOX_HOME the settings go to the per-user folder, created when
// first written; the program's own folder is never written, even where it
// could be (as in the build folder these tests run from).
TEST(HomeFiles, WithoutExplicitHomeThePerUserFolder) {
    TempDir dir;
    struct Case {
        const char* xdg;  // XDG_CONFIG_HOME, relative to dir when not absolute
        bool xdgAbsolute;
        const char* expected;  // the home directory, relative to dir
    };
    const Case cases[] = {
        {nullptr, false, "user1/.config/meridox/"},
        {"conf", true, "conf/meridox/"},
        {"relative/conf", false, "user3/.config/meridox/"},  // a relative value is no base
    };
    ScopedEnv noHome("MERIDOX_HOME", nullptr);
    int n = 0;
    for (const Case& c : cases) {
        ScopedEnv user("HOME", (dir.path + "user" + std::to_string(++n)).c_str());
        const std::string xdg = c.xdg ? (c.xdgAbsolute ? dir.path + c.xdg : std::string(c.xdg)) : std::string();
        ScopedEnv config("XDG_CONFIG_HOME", c.xdg ? xdg.c_str() : nullptr);
        const std::string home = dir.path + c.expected;
        EXPECT_EQ(homeDirectoryPath(), home) << c.expected;
        EXPECT_EQ(findHomeFile("MERIDOX.KFG", false), home + "MERIDOX.KFG");
        EXPECT_FALSE(homeFileExists("MERIDOX.MAC", false));
        EXPECT_FALSE(std::filesystem::exists(home)) << "created before anything was saved";
        EXPECT_EQ(homeFileForWriting("meridox.kfg"), home + "meridox.kfg");
        EXPECT_TRUE(std::filesystem::is_directory(home)) << c.expected;
        EXPECT_NE(homeDirectoryPath(), programDirectoryHost());
    }
}

TEST(Environment, InterpreterAndVariables) {
    {
        ScopedEnv comspec("COMSPEC", "/bin/bash");
        EXPECT_EQ(commandInterpreter(), "/bin/bash");
    }
    {
        ScopedEnv comspec("COMSPEC", nullptr);
        ScopedEnv shell("SHELL", "/bin/dash");
        EXPECT_EQ(commandInterpreter(), "/bin/dash");
        ScopedEnv noShell("SHELL", nullptr);
        EXPECT_EQ(commandInterpreter(), "/bin/sh");
    }
    ScopedEnv prompt("MERIDOX_TEST_VALUE", "/home/jürgen");
    EXPECT_EQ(getEnvironment("MERIDOX_TEST_VALUE"), "/home/j\x81rgen");
    EXPECT_EQ(getEnvironment("MERIDOX_NOT_SET_AT_ALL"), "");
    EXPECT_EQ(getEnvironment(""), "");
}

}  // namespace

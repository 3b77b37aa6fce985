#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/homeFiles.h"
#include "platform/host.h"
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
    unlink(beside.c_str());
}

TEST(HomeFiles, WithoutExplicitHomeTheWritableProgramFolder) {
    ScopedEnv home("MERIDOX_HOME", nullptr);
    if (access(programDirectoryHost().c_str(), W_OK) != 0) GTEST_SKIP() << "program folder not writable";
    EXPECT_EQ(homeDirectoryPath(), programDirectoryHost());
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

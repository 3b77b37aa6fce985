// A save killed at any moment (SIGKILL: no code of ours runs) leaves the
// file whole, old or new, never a mix, and the backup is the old text; what
// the killed save left beside the file goes at the next save.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/files/filesFixture.h"
#include "files/textWriter.h"

using namespace meridox;

TEST_F(FilesTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    // 4 MB of text (MERIDOX_KILLED_SAVE_MB sets another size: 50 for the
    // long run), old and new told apart by their first letter.
    const char* megabytes = std::getenv("MERIDOX_KILLED_SAVE_MB");
    const int Lines = (megabytes ? std::atoi(megabytes) : 4) * 1024 * 1024 / 70;
    std::vector<std::string> text(Lines);
    std::string oldBytes;
    oldBytes.reserve(size_t(Lines) * 72);
    for (int i = 0; i < Lines; ++i) {
        text[size_t(i)] = "neu " + std::to_string(i) + std::string(60, 'n');
        oldBytes += "alt " + std::to_string(i) + std::string(60, 'a') + "\r\n";
    }
    setText(text);
    text.clear();
    const std::string name = path("gross.txt");
    current()->fileName = name;

    auto saveInChild = [&]() -> pid_t {
        const pid_t child = fork();
        if (child == 0) {
            const bool ok = writeWholeText(name, current()->topLine, kindOf(current()), false, true, true);
            _exit(ok ? 0 : 1);
        }
        return child;
    };
    auto reset = [&] {
        writeFile("gross.txt", oldBytes);
        std::filesystem::remove(path("gross.txt.BAK"));
    };

    // One whole save gives the new file and the time a save takes.
    reset();
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(saveInChild(), &status, 0);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string newBytes = readFile("gross.txt");
    ASSERT_EQ(newBytes[0], 'n');
    const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(took).count();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const char* rounds = std::getenv("MERIDOX_KILLED_SAVE_ROUNDS");
    for (int round = 0; round < (rounds ? std::atoi(rounds) : 4); ++round) {
        reset();
        const pid_t child = saveInChild();
        usleep(useconds_t(std::uniform_int_distribution<int64_t>(0, micros)(random)));
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        const std::string now = readFile("gross.txt");
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "round " << round << ": " << now.size() << " bytes";
        if (exists("gross.txt.BAK")) {
            EXPECT_TRUE(readFile("gross.txt.BAK") == oldBytes) << "round " << round;
        }
    }
    // The next save clears what a killed one left.
    nextCommand();
    ASSERT_TRUE(writeWholeText(name, current()->topLine, kindOf(current()), false, true, true));
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"gross.txt", "gross.txt.BAK", "home"}));
}

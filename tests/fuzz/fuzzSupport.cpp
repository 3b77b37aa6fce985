#include "tests/fuzz/fuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/headless/headless.h"
#include "tests/support/editorTest.h"

using namespace meridox;

namespace {

std::string folder;
std::string replyKeys;
int waitsLeft = 0;

// A box that takes no Esc must not hang the run: after enough waits every
// answer is Esc and Enter.
constexpr int WaitsPerInput = 64;
constexpr size_t KeysPerWait = 16;

void answerWait() {
    if (!replyKeys.empty() && waitsLeft-- > 0) {
        const size_t n = std::min(replyKeys.size(), KeysPerWait);
        headlessPushKeys(replyKeys.substr(0, n));
        replyKeys.erase(0, n);
        return;
    }
    headlessPushKeys(waitsLeft-- > -WaitsPerInput ? "\x1b" : "\x1b\r");
}

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

void fuzzStart() {
    // A memory file system where there is one: saves force their data to
    // the disk, which costs more than a run.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "meridox-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern + "/";
    std::atexit(removeFolder);
    std::filesystem::create_directory(folder + "home");
    setenv("MERIDOX_HOME", (folder + "home").c_str(), 1);
    EditorTest::start();
    headlessSetIdleHook(answerWait);
}

const std::string& fuzzFolder() { return folder; }

std::string writeFuzzFile(std::string_view name, std::string_view bytes) {
    const std::string path = folder + std::string(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

std::string writeFuzzFile(std::string_view name, std::span<const uint8_t> bytes) {
    return writeFuzzFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void fuzzReplies(std::string_view keys) {
    // A lone 00h at the end would take the next Esc for its scan code.
    replyKeys = std::string(keys);
    if (!replyKeys.empty() && replyKeys.back() == '\0') replyKeys.pop_back();
    waitsLeft = WaitsPerInput;
}

void fuzzCheck(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: broken rule: %s\n", rule);
    std::abort();
}

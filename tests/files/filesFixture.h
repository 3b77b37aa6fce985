// The fixture of the file and block tests: the fresh editor of EditorTest
// in a work folder of its own (the current directory while a test runs,
// in memory where the machine has such a file system), with a home folder
// in it, and helpers to read and write its files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messages.h"
#include "command/startup.h"
#include "config/settings.h"
#include "core/block.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/fileCommands.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/video.h"
#include "tests/support/editorTest.h"
#include "tests/support/tempDir.h"

using namespace meridox;

// A memory file system when there is one: saves force their data to the
// disk, which a test need not wait for.
inline std::filesystem::path fastTemporaryFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

struct FilesTest : EditorTest {
    TempDir work{fastTemporaryFolder()};
    const std::string folder = work.path;  // ends in "/"
    ScopedEnv home{"MERIDOX_HOME", (folder + "home").c_str()};
    ScopedEnv newTexts{"MERIDOX_NEWTEXT", nullptr};
    std::string previousDirectory;

    void SetUp() override {
        previousDirectory = std::filesystem::current_path().string();
        std::filesystem::current_path(folder);
        std::filesystem::create_directory(folder + "home");
        start();
    }
    void TearDown() override {
        stop();
        std::error_code ignored;
        std::filesystem::current_path(previousDirectory, ignored);
    }

    // The window's text becomes a DOS text in code page 437.
    static void makeDos(Window* w) {
        w->lineEnds = LineEnds::Dos;
        w->encoding = TextEncoding::Cp437;
        w->finalLineEnd = FinalLineEnd::Absent;
        w->cellTable = nullptr;
    }
    // The window's text becomes a UTF-8 text with a fresh table.
    static void makeUtf8(Window* w) {
        w->encoding = TextEncoding::Utf8;
        w->cellTable = makeCellTable();
    }
    // MERIDOX_NEWTEXT=dos (or not) for the texts made from now on, until
    // the test ends.
    static void dosNewTexts(bool on) {
        if (on) setenv("MERIDOX_NEWTEXT", "dos", 1);
        else unsetenv("MERIDOX_NEWTEXT");
    }

    // Starts over, with the home folder of the test.
    void start() {
        EditorTest::start();
        editor.homeDirectory = folder + "home/";
    }

    std::string path(std::string_view name) const { return folder + std::string(name); }

    void writeFile(std::string_view name, std::string_view bytes) const {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string readFile(std::string_view name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static int entriesIn(const std::string& directory) {
        int n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(directory)) ++n;
        return n;
    }
    bool exists(std::string_view name) const {
        struct stat st;
        return lstat(path(name).c_str(), &st) == 0;
    }

    // Loads a file (name relative to the folder) into the current window,
    // which gets a fresh empty text first.
    void load(std::string_view name) {
        Window* window = current();
        setText(window, {""});
        window->fileName = "NONAME";
        window->modified = false;
        nextCommand();
        loadFile(path(name));
    }
    // Saves the current text under its own name.
    static void save() {
        nextCommand();
        saveText();
    }
};

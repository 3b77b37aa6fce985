// A fresh editor on the headless machine for direct calls into the file
// and block code: the subsystems set up as start-up does, one window, a
// work folder, the boxes the editor waits in answered from a list of keys
// (Esc when it runs out), and helpers to read texts and files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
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
#include "support/freshEditor.h"

using namespace meridox;

struct FilesTest : ::testing::Test {
    std::string folder;  // ends in "/"
    std::string previousDirectory;

    void SetUp() override {
        // A memory file system when there is one: saves force their data
        // to the disk, which a test need not wait for.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path();
        std::string pattern = (base / "meridox-files-XXXXXX").string();
        folder = std::string(mkdtemp(pattern.data())) + "/";
        previousDirectory = std::filesystem::current_path().string();
        std::filesystem::current_path(folder);
        setenv("MERIDOX_HOME", (folder + "home").c_str(), 1);
        std::filesystem::create_directory(folder + "home");
        startEditor();
    }
    void TearDown() override {
        freshEditor::stop();
        std::error_code ignored;
        std::filesystem::current_path(previousDirectory, ignored);
        for (auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(folder, ignored);
        unsetenv("MERIDOX_HOME");
    }

    void startEditor() {
        freshEditor::start();
        editor.homeDirectory = folder + "home/";
    }

    // The keys the editor gets at its next waits, one string per wait.
    static void replies(std::vector<std::string> keys) { freshEditor::replies(std::move(keys)); }
    // A message box with this catalogue text was shown at some wait.
    static bool shown(int message) { return freshEditor::shownMessage(message); }
    static void forgetScreens() { freshEditor::forgetScreens(); }
    // The per-command flags back as the dispatcher leaves them.
    static void nextCommand() { freshEditor::nextCommand(); }

    Window* current() const { return windows.currentWindow; }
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
    bool exists(std::string_view name) const {
        struct stat st;
        return lstat(path(name).c_str(), &st) == 0;
    }

    static std::string textOf(const Line* l) { return freshEditor::lineText(l); }
    static std::vector<std::string> linesOf(const Window* w) { return freshEditor::textOf(w); }
    std::vector<std::string> lines() const { return linesOf(current()); }
    static Line* lineAt(const Window* w, int n) { return freshEditor::lineAt(w, n); }

    // Replaces the window's text by these lines (the window keeps its name).
    static void setText(Window* w, const std::vector<std::string>& text) { freshEditor::setText(w, text); }
    void setText(const std::vector<std::string>& text) { setText(current(), text); }

    // Puts the cursor of w on line n, column c.
    static void placeCursor(Window* w, int n, int c) {
        w->currentLine = lineAt(w, n);
        w->topLine = w->currentLine;
        w->cursorRow = 1;
        w->cursorColumn = c;
        w->lineNumber = n;
    }

    // Loads a file (name relative to the folder) into the current window,
    // which gets a fresh empty text first.
    void load(std::string_view name) {
        Window* w = current();
        setText(w, {""});
        w->fileName = "NONAME";
        w->modified = false;
        nextCommand();
        loadFile(path(name));
    }
    // Saves the current text under its own name.
    void save() {
        nextCommand();
        saveText();
    }
};

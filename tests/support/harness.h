// The whole editor under test: started on the headless machine in a
// temporary folder with its own home directory, driven by keys given by
// name, read back through its screen, its state and the files it wrote.
//
//   Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\n"}});
//   h.keys("^K^B<F2>text<Enter>");
//   EXPECT_EQ(h.row(1), ...);
//
// The editor runs on a thread of its own; the test thread and the editor
// take turns, so the editor stays single-threaded: keys() hands the
// editor its keys and waits until it sleeps for the next one (or ends).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/tempDir.h"

namespace meridox {
struct Window;
}
using namespace meridox;

struct HarnessOptions {
    int rows = 25;  // terminal height of the headless machine
    bool colour = true;
    bool startIdle = true;     // wait for the editor to be idle after start
    uint64_t heapLimit = 0;    // MERIDOX_HEAP for this run (0 = default)
    bool dosNewTexts = false;  // MERIDOX_NEWTEXT=dos for this run
};

// Key names: plain text (UTF-8, typed as code page 437; a character on a
// control byte, such as §, as the terminal gives it; one code page 437
// lacks as a character key), ^X for a control
// key (^[ ^\ ^] ^^ ^_ too), <Name> for the extended keys of the key-name
// table (<F2>, <CtrlPgUp>, <Alt1>, <ShiftTab>, <Lft>, <Up> ...), and
// <Enter> <Esc> <Tab> <Bks> <CtrlBks> <F11> <F12> <CtrlX> <#nnn>; a
// backslash takes the next character literally (\^ \< \\).
std::string keyBytes(std::string_view names);

struct Harness {
    explicit Harness(std::vector<std::string> arguments = {}, std::map<std::string, std::string> files = {},
                     HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Gives the editor these keys and waits until it has handled them all
    // and is idle (or has ended).
    void keys(std::string_view names);
    // Raw BIOS key bytes.
    void keyBytesRaw(std::string_view bytes);
    // Bytes as a terminal sends them (mouse reports, escape sequences),
    // through the terminal's key decoder.
    void terminalInput(std::string_view bytes);
    // SIGTERM/SIGHUP as the terminal backend delivers it.
    void emergency();
    // The terminal's size changed.
    void resize(int rows);

    // Screen row (1-based) as code page 437 text, or as UTF-8 as the
    // terminal shows it (text rows through their texts' tables).
    std::string row(int r) const;
    std::string rowUtf8(int r) const;
    uint8_t attribute(int r, int column) const;
    std::string screenDump() const;  // all rows, UTF-8, for failure messages
    // Some row holds the text (code page 437).
    bool shows(std::string_view text) const;

    Window* window() const;           // the current window
    Window* window(int index) const;  // 1 = first on the screen
    int windowCount() const;

    // Files in the work folder (or absolute paths).
    std::string path(std::string_view name) const;
    std::string homePath(std::string_view name) const;
    std::string readFile(std::string_view name) const;
    bool fileExists(std::string_view name) const;
    void writeFile(std::string_view name, std::string_view bytes) const;

    bool finished() const { return ended; }
    int exitCode() const { return code; }
    std::string console() const;

    std::string workFolder;  // the current directory while the editor runs
    std::string homeFolder;

  private:
    TempDir work;  // removed with the harness
    void startEditor(std::vector<std::string> arguments);
    void waitUntilIdle();
    std::thread editorThread;
    bool ended = false;
    int code = 0;
    std::string previousDirectory;
};

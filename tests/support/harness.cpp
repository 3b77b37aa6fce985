/*
 * Runs the whole editor on a second thread and drives it from the test thread in strict
 * alternation. One flag, turn, guarded by turnMutex, says who may run: giving keys sets it to
 * Editor, and the editor's idle hook or its end sets it back to Test. A run cut short leaves
 * startProgram through an exception caught at the top of the thread. The turn state, the
 * environment and the current directory belong to the process, so only one Harness may exist at a
 * time. Key names become key bytes here before they reach the headless machine.
 */
#include "tests/support/harness.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>

#include "command/keyNames.h"
#include "command/startup.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/keyCodes.h"

using namespace meridox;

namespace fs = std::filesystem;

namespace {

// --- taking turns with the editor thread -------------------------------------

std::mutex turnMutex;
std::condition_variable turnChanged;
enum class Turn { Editor, Test };
Turn turn = Turn::Test;
bool stopRequested = false;
// Written and read on the editor thread alone, so it needs no lock.
int stopCode = 0;

// Thrown on the editor thread to end a run that the test no longer drives;
// it unwinds to the thread's top.
struct HarnessStop {};

// Runs on the editor thread when it has no key left. The turn goes to the test before the wait,
// and the wait releases the mutex so the test can take it. Throwing with the lock held is fine:
// unwinding releases it before the thread's last block locks again.
void editorIdle() {
    std::unique_lock lock(turnMutex);
    turn = Turn::Test;
    turnChanged.notify_all();
    turnChanged.wait(lock, [] { return turn == Turn::Editor; });
    if (stopRequested) throw HarnessStop{};
}

// Leaves by throwing, so control never returns to the caller; the code travels in stopCode to the
// catch in startEditor.
void editorStopped(int exitCode) {
    stopCode = exitCode;
    throw HarnessStop{};
}

constexpr auto TurnTimeout = std::chrono::seconds(60);

// Inverts keyNameOf once, on first use. Where two scan codes share a name, emplace keeps the lower
// one. 0 means unknown, which is why the loop starts at 1.
uint8_t scanCodeOfName(std::string_view name) {
    static std::map<std::string, uint8_t> names = [] {
        std::map<std::string, uint8_t> m;
        for (int s = 1; s < 256; ++s) {
            std::string n = keyNameOf(uint8_t(s));  // "<Name>"
            if (n.size() > 2 && n != "<?>") m.emplace(n.substr(1, n.size() - 2), uint8_t(s));
        }
        m["F11"] = 0x85;
        m["F12"] = 0x86;
        return m;
    }();
    auto it = names.find(std::string(name));
    return it == names.end() ? 0 : it->second;
}

}  // namespace

std::string keyBytes(std::string_view names) {
    std::string out;
    size_t i = 0;
    while (i < names.size()) {
        const char c = names[i];
        if (c == '\\' && i + 1 < names.size()) {
            out.push_back(names[i + 1]);
            i += 2;
        } else if (c == '^' && i + 1 < names.size()) {
            // The low five bits make the control key: ^K is 4Bh & 1Fh = 0Bh.
            out.push_back(char(uint8_t(names[i + 1]) & 0x1F));
            i += 2;
        } else if (c == '<') {
            const size_t close = names.find('>', i + 1);
            // A "<" that is never closed is an ordinary character.
            if (close == std::string_view::npos) {
                out.push_back(c);
                ++i;
                continue;
            }
            const std::string_view name = names.substr(i + 1, close - i - 1);
            i = close + 1;
            if (name == "Enter") out.push_back('\r');
            else if (name == "Esc") out.push_back('\x1b');
            else if (name == "Tab") out.push_back('\t');
            else if (name == "Bks") out.push_back('\b');
            else if (name == "CtrlBks") out.push_back('\x7f');
            else if (name == "Null") out.push_back('\0');
            else if (name.size() > 1 && name[0] == '#')
                out.push_back(char(std::atoi(std::string(name.substr(1)).c_str())));
            else if (const uint8_t scan = scanCodeOfName(name); scan != 0) {
                // Extended keys are two bytes, zero and then the scan code: <F11> gives 00h 85h.
                out.push_back('\0');
                out.push_back(char(scan));
            } else if (name.size() == 5 && name.substr(0, 4) == "Ctrl") {
                // Reached only when the key-name table lacks the name, so a table entry wins.
                // <CtrlX> gives 58h & 1Fh = 18h.
                out.push_back(char(uint8_t(name[4]) & 0x1F));
            } else {
                std::cerr << "harness: unknown key name <" << name << ">\n";
                std::abort();
            }
        } else {
            // UTF-8 text arrives as the terminal delivers it: as code page
            // 437, a character on a control byte with its text scan code,
            // one that code page 437 lacks as a character key.
            size_t next = i;
            const long u = decodeUtf8(names, next);
            // A byte that does not decode as UTF-8 is passed on unchanged.
            const int b = u < 0 ? uint8_t(c) : (u < 0x80 ? int(u) : unicodeToCp437(char32_t(u)));
            // Only characters from 80h up take this route; a control character written directly in
            // the string stays a single byte.
            if (u >= 0x80 && b >= 0 && isControlByte(uint8_t(b))) {
                out.push_back('\0');
                out.push_back(char(textScanCodeOf(uint8_t(b))));
            } else if (u >= 0x80 && b < 0) {
                out.push_back(char(KeyExtended));
                out.push_back(char(ScanCharacter));
                for (int k = 0; k < CharacterPayloadBytes; ++k)
                    out.push_back(char(characterPayloadByte(char32_t(u), k)));
            } else {
                out.push_back(char(b < 0 ? '?' : b));
            }
            i = next;
        }
    }
    return out;
}

Harness::Harness(std::vector<std::string> arguments, std::map<std::string, std::string> files, HarnessOptions options) {
    workFolder = work.folder();
    homeFolder = workFolder + "/.meridox";
    fs::create_directory(homeFolder);
    // Kept before the change below so the destructor can go back.
    previousDirectory = fs::current_path().string();
    fs::current_path(workFolder);
    setenv("MERIDOX_HOME", homeFolder.c_str(), 1);
    setenv("HOME", workFolder.c_str(), 1);
    // Unset when not asked for, or the value of an earlier harness would carry over into this run.
    if (options.heapLimit) setenv("MERIDOX_HEAP", std::to_string(options.heapLimit).c_str(), 1);
    else unsetenv("MERIDOX_HEAP");
    if (options.dosNewTexts) setenv("MERIDOX_NEWTEXT", "dos", 1);
    else unsetenv("MERIDOX_NEWTEXT");
    for (const auto& [name, bytes] : files) writeFile(name, bytes);

    headlessReset(options.rows, options.colour);
    headlessSetIdleHook(editorIdle);
    headlessSetStopHook(editorStopped);
    {
        // Must precede the thread's start. With turn still at Test, waitUntilIdle would return
        // before the editor had run, and a stopRequested left over from the last harness would end
        // this run at its first idle.
        std::lock_guard lock(turnMutex);
        turn = Turn::Editor;
        stopRequested = false;
    }
    startEditor(std::move(arguments));
    if (options.startIdle) waitUntilIdle();
}

void Harness::startEditor(std::vector<std::string> arguments) {
    editorThread = std::thread([this, arguments = std::move(arguments)] {
        std::vector<std::string> argStrings;
        argStrings.push_back("meridox");
        for (const auto& a : arguments) argStrings.push_back(a);
        // Pointers are taken only once argStrings is complete, since a growing vector could move
        // the strings. The closing null is not counted in argc.
        std::vector<char*> argv;
        for (auto& s : argStrings) argv.push_back(s.data());
        argv.push_back(nullptr);
        int result = 0;
        try {
            result = startProgram(int(argStrings.size()), argv.data());
        } catch (const HarnessStop&) {
            result = stopCode;
            resetEditorState();
        }
        // The result is published under the mutex together with the turn, so a waiting test wakes
        // and finds ended already set.
        std::lock_guard lock(turnMutex);
        code = result;
        ended = true;
        turn = Turn::Test;
        turnChanged.notify_all();
    });
}

void Harness::waitUntilIdle() {
    std::unique_lock lock(turnMutex);
    // The end of the editor satisfies this wait too. A hang aborts the whole test process after 60
    // seconds, with the screen printed.
    if (!turnChanged.wait_for(lock, TurnTimeout, [] { return turn == Turn::Test; })) {
        std::cerr << "harness: the editor did not come to rest\n" << screenDump();
        std::abort();
    }
}

// An editor still waiting is woken to throw HarnessStop. The lock is released before the join
// because the thread needs it to finish, and the join comes before the members it uses are
// destroyed. The directory is left before TempDir removes it.
Harness::~Harness() {
    {
        std::lock_guard lock(turnMutex);
        if (!ended) {
            stopRequested = true;
            turn = Turn::Editor;
            turnChanged.notify_all();
        }
    }
    if (editorThread.joinable()) editorThread.join();
    headlessSetIdleHook(nullptr);
    headlessSetStopHook(nullptr);
    std::error_code ignored;
    fs::current_path(previousDirectory, ignored);
}

void Harness::keyBytesRaw(std::string_view bytes) {
    if (ended) return;
    // Queued before the turn changes, so the editor finds the keys when it wakes. An empty string
    // is useful as well: it gives the editor one turn to notice other input.
    headlessPushKeys(bytes);
    {
        std::lock_guard lock(turnMutex);
        turn = Turn::Editor;
        turnChanged.notify_all();
    }
    waitUntilIdle();
}

void Harness::keys(std::string_view names) { keyBytesRaw(keyBytes(names)); }

void Harness::terminalInput(std::string_view bytes) {
    if (ended) return;
    headlessTypeTerminalBytes(bytes);
    keyBytesRaw("");
}

void Harness::emergency() {
    if (ended) return;
    headlessRequestEmergency();
    keyBytesRaw("");
}

void Harness::resize(int rows) {
    headlessResize(rows);
    keyBytesRaw("");
}

std::string Harness::row(int r) const { return headlessScreenRow(r); }

std::string Harness::rowUtf8(int r) const { return headlessShownRow(r); }

uint8_t Harness::attribute(int r, int column) const { return headlessAttribute(r, column); }

// Searches row by row, so text broken across two rows is not found.
bool Harness::shows(std::string_view text) const {
    for (int r = 1; r <= headlessScreenRows(); ++r)
        if (row(r).find(text) != std::string::npos) return true;
    return false;
}

std::string Harness::screenDump() const {
    std::ostringstream out;
    for (int r = 1; r <= headlessScreenRows(); ++r) out << rowUtf8(r) << "\n";
    return out.str();
}

// Reads the editor's own globals without a lock, which holds only while the editor rests.
Window* Harness::window() const { return windows.currentWindow; }
Window* Harness::window(int index) const { return windowAt(index); }
int Harness::windowCount() const { return windows.windowCount; }

std::string Harness::path(std::string_view name) const {
    if (!name.empty() && name[0] == '/') return std::string(name);
    return workFolder + "/" + std::string(name);
}

std::string Harness::homePath(std::string_view name) const { return homeFolder + "/" + std::string(name); }

// A missing file reads as an empty string; fileExists tells the two apart.
std::string Harness::readFile(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool Harness::fileExists(std::string_view name) const { return fs::exists(path(name)); }

void Harness::writeFile(std::string_view name, std::string_view bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Harness::console() const { return headlessConsoleOutput(); }

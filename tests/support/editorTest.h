// The base of every test that calls the editor's functions directly: a
// fresh editor on the headless machine (every subsystem set up as start-up
// does, one window on an empty text, a home folder of its own), the verbs
// to set and read texts and the cursor, and the keys for the editor's
// waits. Each time the editor waits for a key and none is left, the screen
// is kept as a snapshot and the next queued reply is given: Esc when none
// is queued, so message boxes close and can be checked afterwards; or,
// after throwWhenOutOfReplies(), OutOfReplies is thrown, so that no test
// of a dialog can hang.
//
//   struct FindTest : EditorTest {};
//   TEST_F(FindTest, ...) {
//       setText({"eins", "zwei"});
//       cursorTo(1, 3);
//       replies({"zwei\r", "\r"});
//       findCommand();
//       EXPECT_EQ(cursorLine(), 2);
//       EXPECT_FALSE(shownMessage(Msg::NotFound));
//   }
//
// The whole editor driven by key names is tests/support/harness.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace meridox {
struct Line;
struct Window;
}  // namespace meridox
using namespace meridox;

// What the screen showed when the editor waited for a key.
struct Snapshot {
    std::vector<std::string> rows;  // rows 1..screen rows, code page 437
    int cursorRow = 0, cursorColumn = 0;
    uint16_t cursorShape = 0;
    bool contains(std::string_view text) const;
    int rowOf(std::string_view text) const;  // 1-based, 0 when absent
    std::string text() const;                // the rows, each ended by "\n"
};

// Thrown out of a wait with no reply left, after throwWhenOutOfReplies().
struct OutOfReplies {};

struct EditorTest : ::testing::Test {
    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    // Resets everything and starts over on a machine of that height.
    static void start(int rows = 25, bool colour = true);
    static void stop();

    // --- texts and the cursor; without a window, the current one --------

    static Window* current();
    // Replaces the text of the window (and of every window sharing it) by
    // these lines; the cursor goes to line 1, column 1.
    static Line* setText(Window* window, const std::vector<std::string>& lines);
    static Line* setText(const std::vector<std::string>& lines) { return setText(current(), lines); }
    // From now on setText gives every line a buffer of its exact length,
    // as a loaded file has (until the next start).
    static void exactLineBuffers();
    // The text as strings, one a line, without trailing blanks.
    static std::vector<std::string> text(const Window* window);
    static std::vector<std::string> text() { return text(current()); }
    static std::string lineText(const Line* line);
    static Line* lineAt(const Window* window, int n);
    static Line* lineAt(int n) { return lineAt(current(), n); }
    // The number of the line in its text, 0 when it is not in it.
    static int numberOf(const Window* window, const Line* line);
    static int cursorLine();  // of the current window
    // The cursor to line n, column c: the window follows as a command
    // leaves it, or (with a row) shows the line at that row of the window.
    static void cursorTo(Window* window, int n, int c);
    static void cursorTo(int n, int c) { cursorTo(current(), n, c); }
    static void cursorTo(Window* window, int n, int c, int row);
    // Margins 1..78; word wrap, auto-indent, justification and squeezing off.
    static void plainSettings(Window* window);
    // Leaves only `bytes` of heap beyond the normal reserve and what is used.
    static void leaveHeap(uint64_t bytes);

    // --- keys, waits and the screen ---------------------------------------

    // Keys in the console buffer now (BIOS bytes).
    static void pushKeys(std::string_view bytes);
    // The keys of the next waits, one string of BIOS bytes per wait, after
    // those queued before; with key names as the harness takes them.
    static void replies(const std::vector<std::string>& bytes);
    static void replyKeys(std::initializer_list<std::string_view> names);
    static void forgetReplies();
    static void throwWhenOutOfReplies();
    // The screen at each wait so far, and at none of them any more.
    static const std::vector<Snapshot>& snapshots();
    static void forgetSnapshots();
    static int waits() { return int(snapshots().size()); }
    // Some wait showed this text (code page 437) / the box of message n.
    static bool shown(std::string_view text);
    static bool shownMessage(int number);
    // The screen as it is now.
    static Snapshot screen();
    static std::string row(int r);
    static std::string cells(int r, int column, int count) { return row(r).substr(size_t(column - 1), size_t(count)); }
    static uint8_t attributeAt(int r, int column);

    // The per-command flags cleared as the dispatcher clears them.
    static void nextCommand();
    // Runs a command as the dispatcher would leave the flags afterwards.
    template <typename F>
    static void run(F&& command) {
        command();
        nextCommand();
    }
};

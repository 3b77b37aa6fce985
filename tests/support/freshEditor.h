// A fresh editor on the headless machine for tests that call a subsystem
// directly: every subsystem set up as start-up does, one window open on an
// empty text. Each time the editor waits for a key and none is left, the
// screen is kept and the next queued reply is given (Esc when none is
// queued), so the boxes it showed can be checked afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace meridox { struct Line; }
namespace meridox { struct Window; }
using namespace meridox;

namespace freshEditor {

// Resets everything and starts over on a machine of that height.
void start(int rows = 25, bool colour = true);
void stop();

// The keys the editor gets at its next waits, one string per wait.
void replies(std::vector<std::string> keys);
void addReply(std::string keys);
const std::vector<std::string>& screensAtWait();
void forgetScreens();
int waits();
// Some wait showed this text (code page 437) / the box of message n.
bool shown(std::string_view text);
bool shownMessage(int number);
std::string screenText();
// The per-command flags cleared as the dispatcher clears them.
void nextCommand();

// Replaces the text of w (and of every window sharing it) by these lines;
// the cursor goes to line 1, column 1. With exact, the lines get buffers of
// their exact length, as a loaded file has.
Line* setText(Window* w, const std::vector<std::string>& lines, bool exact = false);
std::vector<std::string> textOf(const Window* w);
std::string lineText(const Line* l);
Line* lineAt(const Window* w, int n);
int numberOf(const Window* w, const Line* line);
// The cursor to line n, column c (the window follows).
void cursorTo(Window* w, int n, int column);
// Margins 1..78; word wrap, auto-indent, justification and squeezing off.
void plainSettings(Window* w);
// Leaves only `bytes` of heap beyond the normal reserve and what is used.
void leaveHeap(uint64_t bytes);

}  // namespace freshEditor

// Every dialogue that is not a menu: framed boxes that save and restore
// the screen under them, the message box, yes/no questions, the input
// line editor, number prompts and the reporting of DOS errors.
//
// Boxes stay on the screen whatever their text: a text too long for the
// screen is cut to fit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command/commands.h"
#include "command/messageNumbers.h"
#include "platform/dos.h"
#include "screen/keyboard.h"

namespace meridox {

struct FrameChars {
    uint8_t topLeft, topRight, bottomLeft, bottomRight;
    uint8_t horizontal, vertical, leftTee, rightTee;
};
// ╔╗╚╝═║╠╣
constexpr FrameChars DialogFrame = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9};

// Attribute sets: 0 menu frame and menu text, 1 the block cursor colour.
constexpr int BoxNormal = 0;
constexpr int BoxAlert = 1;

// Longest name a file-name prompt holds.
constexpr int FileNameLength = 255;

// The cells under a box, row by row, with what each showed beyond code
// page 437 (a text row's own characters).
struct SavedCells {
    std::vector<uint16_t> cells;
    std::vector<char32_t> glyphs;
    bool empty() const { return cells.empty(); }
};

struct BoxRecord {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    SavedCells savedCells;
};

// F1 in an input line shows the help page of a command; start-up sets the
// viewer once the help subsystem is there.
using HelpViewer = void (*)(Command topic);
struct PromptState {
    HelpViewer helpViewer = nullptr;  // F1 in input lines; the help viewer sets it when opened
};
extern PromptState prompts;

void resetPromptState();

// Saves the rectangle (inclusive corners), draws the frame in the set's
// frame attribute and blanks the interior in its text attribute.
SavedCells openBox(const FrameChars& frame, int left, int top, int right, int bottom, int attrSet);
// Puts the saved cells back and frees them.
void closeBox(SavedCells& saved, int left, int top, int width, int height);
// A box with set 0, the console window on its interior, the title centred
// on its top frame line and the cursor hidden.
void openTitledBox(const FrameChars& frame, std::string_view title, int left, int top, int right, int bottom,
                   BoxRecord& box);
void closeTitledBox(BoxRecord& box);

// A one-line box on rows row..row + 2 that waits for one of the allowed
// keys; letters count as their control codes (j and J as 0Ah), extended
// keys never answer. Returns the key (0 when escPressed ended the wait).
uint8_t promptBox(std::string_view text, int row, const KeySet& allowed, int attrSet);
// True when J was answered; Esc sets escPressed.
bool askYesNo(std::string_view text);
// The message box of catalogue message n, closed by Esc only; sets
// commandFailed.
void showMessage(int number);
// The row of a message box: under the cursor's row, kept above the bottom.
int messageBoxRow();
// Reports the DOS result of an operation: 1..100 as the message of that
// number, anything else but 0 as message 128. Returns commandFailed.
bool checkIoError(int dosResult);

// The top row for a box of that height, centred on the current window.
int boxRow(int height);

// Decimal conversion; on failure value 0 and message 36.
bool parseInt(std::string_view text, int& value);
// The first blank-delimited word as a number within low..high; value is
// changed only then. No message.
bool parseIntInRange(std::string_view text, int low, int high, int& value);
// Asks for a number in low..high; Esc and bad answers leave value as it
// was, an empty answer sets emptyAnswer. True when value was set.
bool askNumber(int& value, int promptMessage, int low, int high, bool& emptyAnswer);
// "+n" and "-n" are taken relative to current; Esc and an empty answer
// give 0.
int askRelativeNumber(std::string_view prompt, int current);

// Writes, reporting an error or a short write (message 240); true when
// every byte was written.
bool writeBlockChecked(FileHandle file, const void* data, uint32_t count);
// Reads, reporting an error; true when the read succeeded.
bool readBlockChecked(FileHandle file, void* data, uint32_t count, uint32_t& got);

}  // namespace meridox

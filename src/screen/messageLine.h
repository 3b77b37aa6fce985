// The message line at the top of the screen: prompts, messages, the key
// prefix being typed, and the hint line when nothing else is shown.
#pragma once

#include <string>
#include <string_view>

namespace meridox {

struct MessageLineState {
    std::string messageLine = std::string(80, ' ');      // screenColumns characters
    int messageColumn = 1;                               // next column to write
    int messageLineWidth = 80;                           // the screen's columns
    int hintColumn = 1;                                  // where the centred hint starts (buildHintLine)
    std::string idleMessageLine = std::string(80, ' ');  // the hint line
};
extern MessageLineState messageLineState;

// Blank lines, column 1; the hint line is built again by buildHintLine.
void resetMessageLine();

// The idle hint line from the bindings of help and menu, centred; it also
// becomes the message line's content.
void buildHintLine();

void putMessageLine();
void clearHint();
void restoreIdleLine();
void appendMessageLine(std::string_view text);
void clearMessageLine();
void setMessageLine(std::string_view text);
void setMessageLineNow(std::string_view text);
void showBusy();

}  // namespace meridox

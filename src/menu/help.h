// The help viewer and the help file MERIDOX.HLP.
//
// The file starts with an index of 256 entries of 6 bytes, one per topic
// (a topic is a command's number): the text's offset in the file
// (32 bits) and its length (16 bits), little-endian; both non-zero when
// the topic has help. A text is code page 437 with these control bytes:
// 01h, 02h, 03h switch to the colours Menu Hilite, Menu Wahl, Menu Text;
// 0Eh starts a new line, 0Ch a new page, 1Ah ends the text.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "command/commands.h"
#include "config/settings.h"
#include "platform/dos.h"

namespace meridox {

constexpr int HelpTopicCount = 256;
constexpr int HelpIndexEntrySize = 6;
constexpr int HelpMaxPages = 20;
constexpr int HelpPageColumns = 61;
constexpr int HelpPageRows = 15;

constexpr uint8_t HelpHilite = 0x01;
constexpr uint8_t HelpChoice = 0x02;
constexpr uint8_t HelpNormal = 0x03;
constexpr uint8_t HelpNewLine = 0x0E;
constexpr uint8_t HelpNewPage = 0x0C;
constexpr uint8_t HelpEnd = 0x1A;

struct HelpState {
    FileHandle file = NoFile;  // open for the whole run
    bool unreadable = false;   // the file is there but cannot be read (set at start)
};
extern HelpState help;

// Closes the help file.
void resetHelp();
// Start-up: opens MERIDOX.HLP (home directory, beside the program or in the
// installed data folder) when it is there and sets editor.helpAvailable;
// F1 in input lines shows help from now on.
bool openHelpFile();

// Shows the text of a command's topic in the help window.
void showHelp(Command topic);
// Command::HelpMenu: the list of general topics, until Esc.
void helpTopicList();
// Command::HelpIndex: the general help page.
void helpIndex();
// Command::HelpTopic175 to HelpTopic190: the topic of the command itself.
void showHelpOfLastCommand();

// Where each page of a text starts (0-based index into the text) and the
// colour it starts in. The scan ends at 1Ah, at the end of the text or
// with the 20th page.
struct HelpPage {
    uint32_t start = 0;
    uint8_t attribute = 0;
};
struct HelpPageTable {
    std::array<HelpPage, HelpMaxPages> pages{};
    int count = 0;
};
HelpPageTable buildHelpPages(std::span<const uint8_t> text, const ColourTable& colours);
// Page p (1-based) inside the help window, with its footer; nothing is
// written outside the window.
void drawHelpPage(std::span<const uint8_t> text, const HelpPageTable& table, int page);

}  // namespace meridox

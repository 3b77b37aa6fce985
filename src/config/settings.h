// The persistent settings with their compiled defaults; MERIDOX.KFG is a
// byte image of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace meridox {

using ColourTable = std::array<uint8_t, 16>;

// Roles of the colour table entries.
enum ColourRole : int {
    ColourText = 0,
    ColourBlock = 1,
    ColourStatusLine = 2,
    ColourInputLine = 3,
    ColourBlockCursor = 4,
    ColourMenuText = 5,
    ColourMenuFrame = 6,
    ColourMenuChoice = 7,
    ColourMenuHilite = 8,
    ColourFontFirst = 9,  // 9..15: bold .. italic
};

constexpr ColourTable DefaultColours = {0x07, 0x0F, 0x70, 0x07, 0x70, 0x07, 0x0F, 0x70,
                                        0x0F, 0x0F, 0x0F, 0x01, 0x0F, 0x0F, 0x0F, 0x0F};

struct WindowDefaults {
    bool insertMode = true;       // typing inserts; else it overwrites
    bool autoIndent = true;       // a new line starts under the indent of the one before
    bool wordWrap = false;        // typing past the right margin wraps the word
    bool justify = false;         // wrapped and reformatted lines end at the right margin
    bool showPageBreaks = false;  // the page-break gutter is shown
    bool showFonts = false;       // font codes show as colours, not as control characters
    bool fixedTabs = true;        // Tab goes to the tab stops; else to the word starts above
    bool showTabLine = false;     // the tab line is shown under the status line
    int permanentLeftMargin = 8;  // the left margin, 1-based column
    int rightMargin = 78;         // the right margin, 1-based column
    int topBlankLines = 3;        // blank lines at the top of a printed page
    int bottomBlankLines = 3;     // blank lines at its bottom
    int pageLength = 66;          // lines of a printed page
    bool compressSpaces = true;   // reformatting squeezes doubled blanks

    bool operator==(const WindowDefaults&) const = default;
};

struct Settings {
    int undoBufferSize = 20;                     // lines the deleted-line stack keeps (its dialog)
    std::string defaultExtension;                // up to 3 characters, upper case
    int tabWidth = 8;                            // the distance of the tab stops set by size (its dialog)
    bool readTabsAsSpaces = true;                // tabs in a file read become blanks
    bool writeSpacesAsTabs = false;              // runs of blanks are written as tabs
    int printerPort = 0;                         // port number minus one
    bool printToFile = false;                    // the printer output goes to a file (print dialog)
    bool printFormatting = true;                 // printing follows the dot commands and the page layout
    bool readWordStarFormat = false;             // files are read with their high bits cleared
    bool showKeysInMenus = true;                 // the menu shows the keys of the highlighted command
    bool zoomNewWindows = false;                 // a new window opens zoomed
    WindowDefaults windowDefaults;               // what every new window starts with; the last values set
    uint16_t displayBlockTag = 0x00FF;           // read from MERIDOX.KFG and written back; nothing else uses it
    ColourTable monoColours = DefaultColours;    // the colours on a monochrome screen (colours dialog)
    ColourTable colourColours = DefaultColours;  // the colours on a colour screen (colours dialog)
    bool noSnowCheck = false;                    // no waiting for the retrace on a CGA
    bool blockCursor = false;                    // the cursor is a highlighted cell
    bool lines43 = false;                        // the 43/50-line mode on an EGA or VGA

    bool operator==(const Settings&) const = default;
};
extern Settings settings;

// The compiled defaults again (and no failed read of the configuration file
// on record).
void resetSettings();
// Copies the current window's fourteen window settings into the defaults
// for new windows; nothing when no window is open.
void refreshWindowDefaults();

}  // namespace meridox

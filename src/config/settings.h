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
    bool insertMode = true;
    bool autoIndent = true;
    bool wordWrap = false;
    bool justify = false;
    bool showPageBreaks = false;
    bool showFonts = false;
    bool fixedTabs = true;
    bool showTabLine = false;
    int permanentLeftMargin = 8;
    int rightMargin = 78;
    int topBlankLines = 3;
    int bottomBlankLines = 3;
    int pageLength = 66;
    bool compressSpaces = true;

    bool operator==(const WindowDefaults&) const = default;
};

struct Settings {
    int undoBufferSize = 20;
    std::string defaultExtension;  // up to 3 characters, upper case
    int tabWidth = 8;
    bool readTabsAsSpaces = true;
    bool writeSpacesAsTabs = false;
    int printerPort = 0;           // port number minus one
    bool printToFile = false;
    bool printFormatting = true;
    bool readWordStarFormat = false;
    bool showKeysInMenus = true;
    bool zoomNewWindows = false;
    WindowDefaults windowDefaults;
    uint16_t displayBlockTag = 0x00FF;
    ColourTable monoColours = DefaultColours;
    ColourTable colourColours = DefaultColours;
    bool noSnowCheck = false;
    bool blockCursor = false;
    bool lines43 = false;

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

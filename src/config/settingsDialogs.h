// The commands that change settings: switches of the current window and of
// the editor, number prompts, the default extension, the colours dialog and
// the display switches. A command that changes a window setting makes the
// current window's settings the defaults for new windows.
#pragma once

namespace meridox {

struct SettingsDialogState {
    int colourRole = 1;  // the role last selected in the colours dialog, 1..16
};
extern SettingsDialogState settingsDialogs;

void resetSettingsDialogs();

// Switches of the current window.
void toggleInsert();             // 106
void toggleAutoIndent();         // 107
void toggleWordWrap();           // 113
void toggleJustify();            // 117
void togglePageBreaks();         // 118
void toggleFontDisplay();        // 119
void toggleFixedTabs();          // 146
void toggleCompress();           // 172
// Switches of the editor.
void toggleReadTabsAsSpaces();   // 134
void toggleReadWordStar();       // 149
void toggleWriteSpacesAsTabs();  // 171
void toggleZoomNewWindows();     // 173
// The display.
void toggleSnowControl();        // 165
void toggleBlockCursor();        // 166
void toggle43Lines();            // 167
// Number prompts.
void setTopBlankLines();         // 130
void setBottomBlankLines();      // 131
void setPageLength();            // 132
void setUndeleteLimit();         // 133
void setDefaultExtension();      // 135
void screenColours();            // 121

}  // namespace meridox

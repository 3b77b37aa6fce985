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
void toggleInsert();
void toggleAutoIndent();
void toggleWordWrap();
void toggleJustify();
void togglePageBreaks();
void toggleFontDisplay();
void toggleFixedTabs();
void toggleCompress();
// Switches of the editor.
void toggleReadTabsAsSpaces();
void toggleReadWordStar();
void toggleWriteSpacesAsTabs();
void toggleZoomNewWindows();
// The display.
void toggleSnowControl();
void toggleBlockCursor();
void toggle43Lines();
// Number prompts.
void setTopBlankLines();
void setBottomBlankLines();
void setPageLength();
void setUndeleteLimit();
void setDefaultExtension();
void screenColours();

}  // namespace meridox

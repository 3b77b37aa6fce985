/*
 * Holds the one live settings record, puts it back to its compiled defaults, and copies the
 * current window's switches, margins and page layout into it, which a save does first so that the
 * file gets them.
 */
#include "config/settings.h"

#include "config/configFile.h"
#include "core/window.h"

namespace meridox {

Settings settings;

void resetSettings() {
    settings = Settings{};
    resetConfigFile();
}

void refreshWindowDefaults() {
    const Window* w = windows.currentWindow;
    // Without a window the values copied last stay, and a save stores those.
    if (w == nullptr) return;
    WindowDefaults& d = settings.windowDefaults;
    d.insertMode = w->insertMode;
    d.autoIndent = w->autoIndent;
    d.wordWrap = w->wordWrap;
    d.justify = w->justify;
    d.showPageBreaks = w->showPageBreaks;
    d.showFonts = w->showFonts;
    d.fixedTabs = w->fixedTabs;
    d.showTabLine = w->showTabLine;
    d.permanentLeftMargin = w->permanentLeftMargin;
    d.rightMargin = w->rightMargin;
    d.topBlankLines = w->topBlankLines;
    d.bottomBlankLines = w->bottomBlankLines;
    d.pageLength = w->pageLength;
    d.compressSpaces = w->compressSpaces;
}

}  // namespace meridox

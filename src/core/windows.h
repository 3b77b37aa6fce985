// The window ring: the pool of records, the ring of open windows, their
// texts, splitting, zooming and removing. The records and the editor-wide
// window state are in core/window.h; the window commands are in
// core/windowCommands.h and files/windowFiles.h.
#pragma once

#include <string_view>

#include "core/window.h"

namespace meridox {

void resetWindowState();   // the seven records back in the pool, texts freed
void initialiseWindows();  // start-up: the seven spare records

Window* newWindow(int topRow, int height, int cursorRow, int cursorColumn, std::string_view name);
bool giveNewText(Window* window);
void applyWindowDefaults(Window* window);
void resetWindow(Window* window);
void discardText(Window* window);
bool textShownElsewhere(const Window* window);
Window* windowAt(int index);  // 1 = firstWindow
int indexOfCurrent();
void makeWindowCurrent(int index);
// The window becomes the current one; the screen and the cursor are redrawn.
void setCurrentWindow(Window* window);
void toggleZoom(bool refitAll);
bool splitWindow(int index);
void removeWindow(int index);
void renameText(std::string_view name);
void propagateModified();  // idle step
// Recomputes firstTextRow from topRow and showTabLine.
void updateFirstTextRow(Window* window);
// The first window at start-up, on rows 2 .. last row.
void createFirstWindow();

// Calls f for every window in ring order from firstWindow.
template <typename F>
void forEachWindow(F&& f) {
    Window* first = windows.firstWindow;
    if (!first) return;
    Window* w = first;
    do {
        Window* next = w->next;
        f(w);
        w = next;
    } while (w && w != first);
}

}  // namespace meridox

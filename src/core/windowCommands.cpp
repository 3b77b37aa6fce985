/*
 * Moves between windows along the ring links and toggles zoom.
 */
#include "core/windowCommands.h"

#include "core/cursorMovement.h"
#include "core/windows.h"

namespace meridox {

namespace {

void switchTo(Window* target) {
    if (!target) return;
    const bool wasZoomed = windows.zoomed;
    // Zoom belongs to the current window, so it comes off before the switch and goes on again for
    // the target.
    if (wasZoomed) toggleZoom(false);
    setCurrentWindow(target);
    if (wasZoomed) toggleZoom(false);
    keepCursorInWindow(target);
}

}  // namespace

void nextWindow() {
    if (windows.currentWindow) switchTo(windows.currentWindow->next);
}

void previousWindow() {
    if (windows.currentWindow) switchTo(windows.currentWindow->prev);
}

void zoomWindow() { toggleZoom(true); }

}  // namespace meridox

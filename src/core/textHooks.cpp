/*
 * Passes edit notices on through a table of optional function pointers.
 */
#include "core/textHooks.h"

namespace meridox {

TextHooks textHooks;

void pageBreaksOutdated() {
    if (textHooks.textEdited) textHooks.textEdited();
}

void pageBreaksOutdated(const Line* line) {
    // Without a line hook, the notice widens to the whole text.
    if (textHooks.lineEdited) textHooks.lineEdited(line);
    else pageBreaksOutdated();
}

void pageBreaksOutdated(Window* window) {
    if (textHooks.windowLayoutChanged) textHooks.windowLayoutChanged(window);
}

}  // namespace meridox

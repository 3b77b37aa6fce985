/*
 * Sets, moves or clears one numbered marker at the cursor of the current window, then brings the
 * line flags for markers back into agreement with the marker table.
 */
#include "edit/markers.h"

#include "command/editorState.h"
#include "core/block.h"
#include "core/corrections.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "screen/prompts.h"

namespace meridox {

void setMarker(int n) {
    if (n < 0 || n >= MarkerCount) {
        showMessage(Msg::InvalidMarkerNumber);
        return;
    }
    Window* w = windows.currentWindow;
    TextPosition& marker = block.markers[size_t(n)];
    // Kept before the change: marker is a reference, so its old line is lost once it is
    // overwritten.
    Line* oldLine = marker.line;
    if (marker.line == w->currentLine && marker.column == w->cursorColumn) {
        marker.clear();
    } else {
        marker = {w->currentLine, w->cursorColumn};
    }
    // The flag is exact for both lines: another marker may still be there.
    if (oldLine) refreshMarkerFlag(oldLine);
    block.markersHidden = false;
    for (const TextPosition& m : block.markers)
        if (m.line) setLineFlag(m.line, true, LineHasMarker);
    editor.screenDirty = true;
}

}  // namespace meridox

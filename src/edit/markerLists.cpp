#include "edit/markerLists.h"

#include <string>
#include <vector>

#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/block.h"
#include "core/blockCommands.h"
#include "core/cursorMovement.h"
#include "core/window.h"
#include "edit/gotoCommands.h"
#include "edit/markers.h"
#include "menu/choiceList.h"
#include "screen/shortenedName.h"
#include "search/fileNames.h"

namespace meridox {

namespace {

constexpr int SetListLeft = 10;
constexpr int GotoListLeft = 24;
constexpr int ListTop = 11;

// " n", then where marker n stands: " name : line", or why it stands
// nowhere. The name is cut from the left to keep the list on the screen.
std::string markerEntry(int n, int unsetMessage, int room) {
    std::string entry = " " + std::to_string(n);
    const TextPosition& marker = block.markers[size_t(n)];
    if (!marker.isSet()) return entry + messageText(unsetMessage);
    const Window* owner = findWindowShowing(marker.line);
    if (!owner) return entry + messageText(Msg::NotVisibleLabel);
    const std::string place = " : " + std::to_string(lineNumberInText(marker.line));
    const int nameRoom = room - int(entry.size() + 1 + place.size());
    return entry + " " + shortenedFromLeft(fileNamePart(owner->fileName), nameRoom) + place;
}

// The marker chosen from the list at that column; -1 when none was.
int chooseMarker(int left, int unsetMessage) {
    std::vector<std::string> entries;
    for (int n = 0; n < MarkerCount; ++n) entries.push_back(markerEntry(n, unsetMessage, longestChoiceEntry(left)));
    return chooseNumberedEntry(left, ListTop, Msg::MarkersTitle, std::move(entries), 0, 0);
}

}  // namespace

void markerMenu() {
    const int n = chooseMarker(SetListLeft, Msg::StillFreeLabel);
    if (n >= 0) setMarker(n);
}

void gotoMarkerMenu() {
    const int n = chooseMarker(GotoListLeft, Msg::NotSetLabel);
    if (n >= 0) gotoMarker(n);
}

}  // namespace meridox

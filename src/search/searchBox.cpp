/*
 * Draws a framed box on the screen, takes strings typed into its rows and hands the saved cells
 * back on closing. The constructor fixes the top row, from which the other methods count theirs.
 * While `open` is false, headings, texts and closing do nothing, but editing still calls the input
 * line and passes the flag on.
 */
#include "search/searchBox.h"

#include <algorithm>

#include "command/editorState.h"
#include "command/messages.h"
#include "config/settings.h"
#include "core/window.h"
#include "screen/cursor.h"
#include "screen/inputLine.h"
#include "screen/messageLine.h"
#include "screen/video.h"

namespace meridox {

namespace {

constexpr int BoxLeft = 5;
constexpr int BoxRight = 74;
constexpr int BoxWidth = BoxRight - BoxLeft + 1;

}  // namespace

SearchBox::SearchBox(int rows, int maxTop, int menuMinTop, bool show) : height(rows), visible(show) {
    const Window* w = windows.currentWindow;
    int r = w ? (w->topRow + w->bottomRow) / 2 : maxTop;
    r = std::min(r, maxTop);
    // Applied after the maxTop cap, so the menu's minimum wins where the two conflict.
    if (editor.menuOpen) r = std::max(r, menuMinTop);
    top = std::max(r, 1);
    if (!visible) return;
    putMessageLine();
    blockCursorOff.emplace(settings.blockCursor, false);
    saved = openBox(DialogFrame, BoxLeft, top, BoxRight, top + height - 1, BoxNormal);
    open = true;
}

SearchBox::~SearchBox() { close(); }

void SearchBox::setTitle(int message) {
    if (!open) return;
    // The frame line first, so a shorter heading leaves nothing of the last.
    std::string line(size_t(BoxWidth), char(DialogFrame.horizontal));
    line.front() = char(DialogFrame.topLeft);
    line.back() = char(DialogFrame.topRight);
    fastWrite(line, top, BoxLeft, video.boxFrameAttrs[BoxNormal]);
    std::string title = messageText(message);
    // 68 cells at most, so both corners stay; a 20-character title starts at column 5 + (70 - 20)
    // / 2 = 30.
    if (int(title.size()) > BoxWidth - 2) title.resize(size_t(BoxWidth - 2));
    fastWrite(title, top, BoxLeft + (BoxWidth - int(title.size())) / 2, video.activeColours[ColourMenuFrame]);
}

bool SearchBox::edit(int offset, int maxLength, std::string& text, CellTable* cells) {
    // Editing works on a copy, so Esc leaves the caller's string as it was.
    std::string answer = text;
    editLine(BoxLeft, top + offset, BoxWidth, maxLength, open, answer, cells);
    if (editor.escPressed) return false;
    text = answer;
    return true;
}

void SearchBox::showText(int offset, std::string_view text) {
    if (!open) return;
    std::string field(text.substr(0, size_t(BoxWidth - 2)));
    // Padding to the full inner width wipes a longer text shown before.
    field.resize(size_t(BoxWidth - 2), ' ');
    fastWrite(field, top + offset, BoxLeft + 1, video.activeColours[ColourMenuText]);
}

void SearchBox::close() {
    // Makes a second call harmless, as when the destructor follows an explicit close.
    if (!open) return;
    closeBox(saved, BoxLeft, top, BoxWidth, height);
    open = false;
    blockCursorOff.reset();
    hideCursor();
    if (!editor.menuOpen) placeCursor();
}

}  // namespace meridox

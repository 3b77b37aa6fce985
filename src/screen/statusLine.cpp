/*
 * Draws a window's status line and, when the window shows one, the tab line below it. Both are
 * composed in the shared row buffers video.lineChars and video.lineAttrs, which are filled first
 * and then overwritten at fixed columns, so a later field wins where two overlap. putComposedLine
 * sends the finished row to the screen, and only then are the buffers reused for the tab line. A
 * waiting key ends the job before the buffers are touched.
 */
#include "screen/statusLine.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "command/editorState.h"
#include "config/settings.h"
#include "core/window.h"
#include "platform/cp437.h"
#include "screen/printHooks.h"
#include "screen/keyboard.h"
#include "screen/video.h"

namespace meridox {

namespace {

constexpr int NameColumn = 5;
constexpr int NameRoom = 18;           // one blank stays before "Zl"
constexpr uint8_t NameCutMark = 0xAF;  // "»"
constexpr int LineNumberRoom = 5;      // one blank stays before "Sp"

// Columns count from 1. Text running past the right edge is cut, but text starting left of column
// 1 is dropped whole, because the loop stops at its first cell.
void put(int column, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int c = column + int(i);
        if (c < 1 || c > video.screenColumns) break;
        video.lineChars[size_t(c - 1)] = uint8_t(text[i]);
    }
}

std::string number(long long n) { return std::to_string(n); }

std::string statusFileName(std::string_view fileName) {
    const size_t slash = fileName.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    if (int(name.size()) <= NameRoom) return std::string(name);
    // The start and the end (the extension) stay readable around the mark.
    constexpr int tail = 8;
    // 18 - 1 - 8 leaves 9 characters in front, so head, mark and tail fill NameRoom exactly.
    constexpr int head = NameRoom - 1 - tail;
    std::string shown(name.substr(0, head));
    shown += char(NameCutMark);
    shown += name.substr(name.size() - tail);
    return shown;
}

std::string statusLineNumber(const Window* window) {
    const long long n = window->lineNumber;
    if (n == 0 || (window->showPageBreaks && n > window->pageLength)) return "..";
    std::string text = number(n);
    // Five digits and a blank before "Sp"; longer counts in thousands.
    if (int(text.size()) > LineNumberRoom) text = number(n / 1000) + "k";
    // 12345678 becomes 12345k, still six characters, and so ends as 12M; 123456 stops at 123k.
    if (int(text.size()) > LineNumberRoom) text = number(n / 1000000) + "M";
    return text;
}

}  // namespace

void drawWindowStatusLine(Window* window) {
    if (keyWaiting()) return;
    const uint8_t colour = video.activeColours[ColourStatusLine];
    video.lineChars.fill(' ');
    video.lineAttrs.fill(colour);

    if (windows.zoomed) put(1, "\x10Z\x11");
    put(NameColumn, statusFileName(window->fileName));
    put(24, "Zl");
    put(27, statusLineNumber(window));
    put(33, "Sp");
    put(37, number(window->cursorColumn));
    if (window->showPageBreaks) {
        put(41, "Seite");
        const int page = window->currentLine ? pageNumberOf(window->currentLine) : 0;
        put(47, page == 0 ? std::string("..") : number(page));
    }
    put(51, window->insertMode ? "E-füg"_cp : "Übers"_cp);
    if (window->autoIndent) put(58, "E-rück"_cp);
    if (window->wordWrap) {
        if (editor.marginRelease) {
            put(65, "Rand freig."_cp);
        } else {
            put(65, "Umbr"_cp);
            if (window->justify) put(70, "Block"_cp);
        }
    }
    if (editor.macroRecording) put(78, "\x10R\x11");
    else if (printJobRunning()) put(78, "\x10P\x11");
    const Line* line = window->currentLine;
    // The capacity test keeps the read of text[cursorColumn] inside the line's room.
    if (window->showFonts && window == windows.currentWindow && line && window->cursorColumn <= line->capacity) {
        const uint8_t ch = line->text[window->cursorColumn];
        if (ch < 0x20) {
            // 02h shows as ^B; the trailing blank wipes the last cell of a recording or print mark
            // already put at 78.
            const char shown[3] = {'^', char(ch + 0x40), ' '};
            put(78, std::string_view(shown, 3));
        }
    }
    if (window->topRow >= 1 && window->topRow <= video.screenRows) putComposedLine(window->topRow);

    if (!window->showTabLine) return;
    const int tabRow = window->topRow + 1;
    if (tabRow > window->bottomRow || tabRow < 1 || tabRow > video.screenRows) return;
    video.lineChars.fill(0xC4);  // "─"
    video.lineAttrs.fill(colour);
    // Text column c stands in screen column gutter + c - leftColumn + 1.
    const int firstCell = window->gutterWidth + 1;
    // Columns scrolled off to the left would land in the gutter and are left out: gutter 2,
    // leftColumn 11 and stop 9 give cell 1, below firstCell 3.
    const auto mark = [&](int textColumn, uint8_t ch) {
        const int c = window->gutterWidth + textColumn - window->leftColumn + 1;
        if (c >= firstCell && c <= video.screenColumns) video.lineChars[size_t(c - 1)] = ch;
    };
    for (int stop : window->tabStops) {
        if (stop <= 0) continue;
        // Ending here relies on the stops rising; a smaller one after this would not be drawn.
        if (window->gutterWidth + stop - window->leftColumn + 1 > video.screenColumns) break;
        if (window->wordWrap && (stop < window->permanentLeftMargin || stop > window->rightMargin)) continue;
        mark(stop, 0xC2);  // "┬"
    }
    // Drawn after the stops, so L and R replace a tee in the same column.
    if (window->wordWrap) {
        mark(window->permanentLeftMargin, 'L');
        mark(window->rightMargin, 'R');
    }
    putComposedLine(tabRow);
}

}  // namespace meridox

/*
 * Keeps the text of the message line in memory and copies it to the screen on request. Text is
 * built in messageLineState first; putMessageLine then draws it, unless a key is waiting or a
 * replace macro runs. The idle hint is held separately, so restoreIdleLine can bring it back after
 * a message.
 */
#include "screen/messageLine.h"

#include <algorithm>

#include "command/editorState.h"
#include "command/keyNames.h"
#include "command/keyTable.h"
#include "command/messages.h"
#include "config/settings.h"
#include "screen/keyboard.h"
#include "screen/scopedValue.h"
#include "screen/video.h"

namespace meridox {

MessageLineState messageLineState;

namespace {

std::string blankLine() { return std::string(size_t(messageLineState.messageLineWidth), ' '); }

}  // namespace

void resetMessageLine() {
    // The width returns to its default here, so the blank lines must be made afterwards.
    messageLineState = MessageLineState{};
    messageLineState.messageLine = blankLine();
    messageLineState.idleMessageLine = blankLine();
}

void buildHintLine() {
    MessageLineState& m = messageLineState;
    std::string hint = keySequenceDisplay(bindingOf(Command::HelpMenu, 0));
    hint += messageText(Msg::HelpHint);
    hint += "   ";
    hint += keySequenceDisplay(bindingOf(Command::Menu, 0));
    hint += messageText(Msg::MenuHint);
    const int width = m.messageLineWidth;
    if (int(hint.size()) > width) hint.resize(size_t(width));
    // Centres the hint: 31 characters on 80 columns start at column 25, with 24 blanks before them
    // and 25 behind. A hint of full width gives 0 and is moved to column 1.
    m.hintColumn = (width - int(hint.size()) + 1) / 2;
    if (m.hintColumn < 1) m.hintColumn = 1;
    m.idleMessageLine = blankLine();
    m.idleMessageLine.replace(size_t(m.hintColumn - 1), hint.size(), hint);
    m.messageLine = m.idleMessageLine;
    m.messageColumn = 1;
}

void putMessageLine() {
    if (keyWaiting() || editor.replaceMacroRunning) return;
    fastWrite(messageLineState.messageLine, video.messageRow, 1, video.activeColours[ColourInputLine]);
}

void clearHint() {
    MessageLineState& m = messageLineState;
    m.messageLine.resize(size_t(m.messageLineWidth), ' ');
    // Blanks from the hint's start to the end of the line; text left of it stays.
    const size_t from = size_t(std::clamp(m.hintColumn, 1, m.messageLineWidth) - 1);
    m.messageLine.replace(from, m.messageLine.size() - from, m.messageLine.size() - from, ' ');
    putMessageLine();
}

void restoreIdleLine() {
    if (editor.menuOpen) return;
    messageLineState.messageLine = messageLineState.idleMessageLine;
    messageLineState.messageColumn = 1;
    putMessageLine();
}

void appendMessageLine(std::string_view text) {
    MessageLineState& m = messageLineState;
    m.messageLine.resize(size_t(m.messageLineWidth), ' ');
    // Width + 1 stands for a full line: room is then 0 and further text is dropped. At column 75
    // of 80, six characters still fit.
    m.messageColumn = std::clamp(m.messageColumn, 1, m.messageLineWidth + 1);
    const int room = m.messageLineWidth - m.messageColumn + 1;
    if (room > 0) {
        const size_t n = std::min(text.size(), size_t(room));
        m.messageLine.replace(size_t(m.messageColumn - 1), n, text.substr(0, n));
        m.messageColumn += int(n);
    }
    if (!settings.blockCursor) gotoCell(m.messageColumn, video.messageRow);
}

void clearMessageLine() {
    messageLineState.messageLine = blankLine();
    messageLineState.messageColumn = 1;
    editor.cursorDirty = true;
}

void setMessageLine(std::string_view text) {
    clearMessageLine();
    appendMessageLine(text);
    putMessageLine();
}

void setMessageLineNow(std::string_view text) {
    // With interruption off keyWaiting returns false, so typed-ahead keys cannot keep the message
    // from being drawn.
    ScopedValue uninterrupted(editor.redrawMayBeInterrupted, false);
    setMessageLine(text);
}

void showBusy() { setMessageLine(messageText(Msg::BusyWorking)); }

}  // namespace meridox

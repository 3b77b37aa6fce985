#include "files/fileCommands.h"

#include <algorithm>
#include <array>
#include <string>

#include "command/editorState.h"
#include "command/messages.h"
#include "core/block.h"
#include "core/blockCommands.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/textHooks.h"
#include "core/textKind.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/fileNamePrompt.h"
#include "files/blockAppend.h"
#include "files/textFiles.h"
#include "files/textReader.h"
#include "files/textWriter.h"
#include "files/windowFiles.h"
#include "menu/choiceList.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "platform/fileSaving.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/windowDisplay.h"
#include "search/fileNames.h"

namespace meridox {

namespace {

constexpr std::string_view NoName = "NONAME";
constexpr int NewFilePause = 1500;
constexpr int AppendChoiceLeft = 30;

// The window starts afresh on another text: nothing of the old one's
// pagination or temporary margin may stay behind.
void forgetTextState(Window* window) {
    pageBreaksOutdated(window);
    window->tempMarginLine = nullptr;
    window->leftMargin = window->permanentLeftMargin;
}

// The window gives up its text (freed unless another window shows it) for
// a fresh empty "NONAME" text. False, with the old text kept, when no line
// can be had.
bool takeFreshText(Window* window) {
    Line* const oldTop = window->topLine;
    Line* const oldCurrent = window->currentLine;
    const int oldId = window->textId;
    if (!giveNewText(window)) return false;
    Line* const fresh = window->topLine;
    const int freshId = window->textId;
    window->topLine = oldTop;
    window->currentLine = oldCurrent;
    window->textId = oldId;
    if (!textShownElsewhere(window)) discardText(window);
    window->topLine = fresh;
    window->currentLine = fresh;
    window->textId = freshId;
    window->fileName = std::string(NoName);
    window->modified = false;
    window->lineNumber = 1;
    window->leftColumn = 1;
    window->cursorRow = 1;
    window->cursorColumn = 1;
    giveNewTextKind(window);
    window->incomplete = false;
    window->changedByLoad = false;
    window->loadedFile = FileStamp{};
    forgetTextState(window);
    editor.screenDirty = true;
    return true;
}

// The window shows the text of another window on the same file.
void shareText(Window* window, const Window* other) {
    if (!textShownElsewhere(window)) discardText(window);
    window->textId = other->textId;
    window->fileName = other->fileName;
    window->topLine = other->topLine;
    window->currentLine = other->topLine;
    window->permanentLeftMargin = other->permanentLeftMargin;
    window->rightMargin = other->rightMargin;
    window->modified = other->modified;
    window->leftColumn = other->leftColumn;
    window->cursorRow = 1;
    window->cursorColumn = 1;
    window->lineNumber = std::max(1, other->lineNumber - other->cursorRow + 1);
    copyTextKind(window, other);
    window->incomplete = other->incomplete;
    window->changedByLoad = other->changedByLoad;
    window->loadedFile = other->loadedFile;
    forgetTextState(window);
    editor.screenDirty = true;
}

Window* otherWindowOn(std::string_view name, const Window* except) {
    Window* found = nullptr;
    forEachWindow([&](Window* w) {
        if (!found && w != except && w->topLine && w->fileName == name) found = w;
    });
    return found;
}

bool failedOrCancelled() { return editor.commandFailed || editor.escPressed; }

// Before the text replaces its own file: a file that holds more than the
// text, a text the load changed, or a file someone else has written since
// is replaced only on request. True when the save may go ahead.
bool mayReplaceOwnFile(const Window* window, std::string_view name) {
    if (name != window->fileName) return true;
    if (window->incomplete) return askYesNo(messageText(Msg::OverwriteFileQuestion));
    if (window->changedByLoad && !askYesNo(messageText(Msg::SaveChangedTextQuestion))) return false;
    if (!window->loadedFile.known) return true;
    FileStamp now;
    // A file that is gone is simply written again.
    if (dosFileStamp(name, now) != DosOk || (now.inode == 0 && !now.known)) return true;
    return sameFile(now, window->loadedFile) || askYesNo(messageText(Msg::FileChangedOnDisk));
}

// The whole current text to name. askedAlready: the user has agreed to
// overwrite the file, so nothing is asked again.
void writeCurrentText(std::string_view name, bool silent, bool askedAlready) {
    Window* window = windows.currentWindow;
    editor.longOperation = true;
    setMessageLine(messageText(Msg::BusyWorking));
    if (!askedAlready && !mayReplaceOwnFile(window, name)) {
        editor.commandFailed = true;
        return;
    }
    if (!writeWholeText(name, window->topLine, kindOf(window), !silent, false, true)) {
        editor.commandFailed = true;
        return;
    }
    FileStamp saved;
    dosFileStamp(name, saved);
    const int textId = window->textId;
    forEachWindow([&](Window* w) {
        if (w->textId != textId) return;
        w->modified = false;
        w->loadedFile = saved;
        if (w->fileName == name) w->incomplete = w->changedByLoad = false;
    });
    editor.screenDirty = true;
}

// Saves the current text under its name, or asks for one; false when the
// text is not saved.
bool saveCurrentText() {
    Window* window = windows.currentWindow;
    if (window->fileName == NoName) return saveAs();
    writeCurrentText(window->fileName, false, false);
    return !failedOrCancelled();
}

// Asks for files until one loads; Esc closes the window.
void loadIntoWindow() {
    Window* window = windows.currentWindow;
    for (bool first = true;; first = false) {
        if (!first && !takeFreshText(window)) return;
        // An empty answer loads NONAME; only Esc closes the window.
        const std::string name = promptFileName(Msg::PathNamePrompt, fileState.lastEditName, true);
        if (editor.escPressed) {
            editor.escPressed = false;
            closeWindow(false);
            return;
        }
        loadFile(name);
        if (!failedOrCancelled()) return;
        editor.commandFailed = false;
        editor.escPressed = false;
    }
}

// The windows close one after the other; false when one stayed open.
bool closeAndContinue() {
    const int before = windows.windowCount;
    closeWindow(true);
    return !editor.quitRequested && windows.windowCount != before;
}

}  // namespace

void loadFile(std::string_view requested) {
    if (editor.escPressed || editor.commandFailed) {
        editor.commandFailed = true;
        return;
    }
    Window* window = windows.currentWindow;
    // The text under the cursor is a new one, though the cursor's line
    // record may be the old one: the restore copy is taken afresh.
    editor.lineSaveRequested = true;
    const std::string name = requested.empty() ? std::string(NoName) : std::string(requested);
    const bool noName = name == NoName;
    bool exists = false;
    if (!noName) {
        if (refusedAsText(name)) return;
        if (Window* other = otherWindowOn(name, window)) {
            shareText(window, other);
            return;
        }
        FileHandle handle = NoFile;
        const int result = dosOpen(name, OpenMode::Read, handle);
        if (result == DosOk) {
            exists = true;
            dosClose(handle);
        } else if (result != DosFileNotFound) {
            // Only a missing file is a new one; anything else is reported.
            checkIoError(result);
            return;
        }
    }
    if (!exists) {
        if (!noName) {
            // Proves that the file can be made, never touching one that is there.
            FileHandle handle = NoFile;
            if (dosCreateNew(name, handle) != DosOk) {
                showMessage(Msg::AccessDenied);
                return;
            }
            dosClose(handle);
            dosDelete(name);
        }
        window->fileName = name;
        window->modified = false;
        giveNewTextKind(window);
        window->incomplete = false;
        window->changedByLoad = false;
        window->loadedFile = FileStamp{};
        setMessageLine(messageText(Msg::NewFileCreated));
        redrawAndPause(NewFilePause);
        return;
    }
    window->fileName = name;
    editor.screenDirty = true;
    readTextFile(name, false);
    if (storesUtf8Bytes(window) && !editor.commandFailed && !editor.escPressed) {
        // Said once, when the text comes.
        setMessageLine(messageText(Msg::TextKeptAsBytes));
        redrawAndPause(NewFilePause);
    }
    if (window->incomplete) {
        // What was read stays in the window, marked: the load is not undone.
        editor.commandFailed = false;
        editor.escPressed = false;
    } else if (window->changedByLoad) {
        // Said as a new file is: on the message line, until a key or a while.
        setMessageLine(messageText(Msg::TextChangedByLoad));
        redrawAndPause(NewFilePause);
    }
}

void writeText(std::string_view name, bool silent) { writeCurrentText(name, silent, false); }

void writeBlock(std::string_view name, bool exists, bool append) {
    editor.longOperation = true;
    setMessageLine(messageText(Msg::BusyWorking));
    const Window* holder = findWindowShowing(block.blockBegin.line);
    // The block goes out in the kind of its text, or appended in its file's.
    const bool appending = exists && append;
    TextKind kind = holder ? kindOf(holder) : TextKind{};
    CellTranslation translation;
    if (appending && !kindForAppend(name, holder, kind, translation)) return;
    TextWriter writer = makeWriter(kind, true, false);
    if (!translation.identity) writer.translation = &translation;
    Replacement replacement;
    AppendStart appendStart;
    if (appending) {
        if (!openForAppend(name, writer, appendStart)) {
            editor.commandFailed = true;
            return;
        }
    } else if (!beginReplacement(name, replacement, writer)) {
        editor.commandFailed = true;
        return;
    }
    for (Line* line = block.blockBegin.line; line && !writer.failed; line = line->next) {
        const bool endLine = line == block.blockEnd.line;
        const int first = line == block.blockBegin.line ? block.blockBegin.column : 1;
        // Cells past the text are blanks and are never written.
        const int last = endLine ? std::min(block.blockEnd.column - 1, lineLength(line)) : lineLength(line);
        if (last >= first) putPiece(writer, line->text + (first - 1), last - first + 1);
        else putPiece(writer, line->text, 0);
        if (endLine) break;
        putLineEnd(writer);
    }
    if (!writer.failed) finishWriter(writer);
    bool ok = !writer.failed;
    if (appending) {
        // A failed append leaves the file as it was before.
        if (!ok) takeBackAppend(writer, appendStart);
        const int closed = dosClose(writer.handle);
        if (ok && closed != DosOk) {
            checkIoError(closed);
            ok = false;
        }
    } else if (!ok) {
        abandonReplacement(replacement, writer);
    } else {
        ok = completeReplacement(replacement, writer, true);
    }
    if (!ok) editor.commandFailed = true;
}

bool saveAs() {
    std::string remembered;
    const std::string name = promptFileName(Msg::FileToWriteBlock, remembered, true);
    if (editor.escPressed || name.empty()) return false;
    bool asked = false;
    if (fileExists(name)) {
        if (!askYesNo(messageText(Msg::OverwriteFileQuestion))) return false;
        asked = true;
    } else if (editor.commandFailed) {
        return false;
    }
    writeCurrentText(name, false, asked);
    if (failedOrCancelled()) return false;
    renameText(name);
    const int textId = windows.currentWindow->textId;
    forEachWindow([&](Window* w) {
        if (w->textId == textId) w->incomplete = w->changedByLoad = false;
    });
    editor.screenDirty = true;
    return true;
}

bool confirmSaveOnClose() {
    Window* window = windows.currentWindow;
    if (!window->modified || textShownElsewhere(window)) return true;
    std::string question(1, ' ');
    question += fileNamePart(window->fileName);
    question += messageText(Msg::NotSavedSaveQuestion);
    const bool yes = askYesNo(question);
    if (editor.escPressed) return false;
    if (!yes) return true;
    return saveCurrentText();
}

void changeDirectory() {
    std::string current;
    if (dosGetCurrentDirectory(current) != DosOk) current.clear();
    std::string path = promptFileName(Msg::NewPathPrompt, current, false);
    if (path.empty()) return;
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    if (dosChangeDirectory(path) != DosOk) showMessage(Msg::InvalidPath);
}

void editOtherFile() {
    if (!confirmSaveOnClose()) return;
    if (!takeFreshText(windows.currentWindow)) return;
    loadIntoWindow();
}

void quitProgram() {
    while (!editor.quitRequested) {
        if (!confirmSaveOnClose()) return;
        if (!closeAndContinue()) return;
    }
}

void readFileCommand() {
    const std::string name = promptFileName(Msg::InsertFilePrompt, fileState.lastInsertName, true);
    if (!name.empty()) readTextFile(name, true);
}

void saveText() {
    Window* window = windows.currentWindow;
    const TextPosition cursor{window->currentLine, window->cursorColumn};
    const int row = window->cursorRow;
    saveCurrentText();
    window->currentLine = cursor.line;
    window->cursorColumn = cursor.column;
    window->cursorRow = row;
}

void writeBlockCommand() {
    if (noValidBlock()) {
        showMessage(Msg::NoBlockMarked);
        return;
    }
    const std::string name = promptFileName(Msg::FileToWrite, fileState.lastBlockName, true);
    if (editor.escPressed || name.empty()) return;
    const bool exists = fileExists(name);
    if (editor.commandFailed) return;
    bool append = false;
    if (exists) {
        ChoiceList choice;
        choice.left = AppendChoiceLeft;
        choice.top = boxRow(4);
        choice.titleMessage = Msg::FileExists;
        choice.hintMessage = Msg::ArrowsScrollEscAborts;
        // "Anhängen" first and preselected, then "Überschreiben".
        if (!setChoiceEntries(choice, {messageText(Msg::AppendLabel), messageText(Msg::OverwriteLabel)}, 0)) return;
        choice.current = 0;
        chooseFromList(choice);
        if (editor.escPressed) return;
        append = choice.current == 0;
    }
    writeBlock(name, exists, append);
}

void saveAllAndQuit() {
    while (!editor.quitRequested) {
        Window* window = windows.currentWindow;
        if (window->modified) {
            if (window->fileName == NoName) {
                if (!saveAs()) return;
            } else {
                writeCurrentText(window->fileName, windows.windowCount <= 1, false);
                if (failedOrCancelled()) return;
            }
        }
        if (!closeAndContinue()) return;
    }
}

void saveAndEditOther() {
    if (!saveCurrentText()) return;
    if (!takeFreshText(windows.currentWindow)) return;
    loadIntoWindow();
}

void closeWindowCommand() {
    if (!confirmSaveOnClose()) return;
    closeWindow(false);
}

void saveAsCommand() { saveAs(); }

}  // namespace meridox

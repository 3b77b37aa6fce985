#include "command/startup.h"

#include <string>

#include "browser/browseFiles.h"
#include "browser/screenToolkit.h"
#include "command/commandLine.h"
#include "command/dispatch.h"
#include "command/editorState.h"
#include "command/keyPrefix.h"
#include "command/keyTable.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "command/startLine.h"
#include "config/configFile.h"
#include "config/settings.h"
#include "config/settingsDialogs.h"
#include "core/block.h"
#include "core/blockCommands.h"
#include "core/cursorMovement.h"
#include "core/editState.h"
#include "core/lineStore.h"
#include "core/restoreLine.h"
#include "core/textHooks.h"
#include "core/typedText.h"
#include "core/typing.h"
#include "core/window.h"
#include "core/windowLayout.h"
#include "core/windows.h"
#include "files/emergencySave.h"
#include "dos/dosCommand.h"
#include "edit/pasteText.h"
#include "files/pickList.h"
#include "files/crashSave.h"
#include "files/textFiles.h"
#include "macro/macroFile.h"
#include "macro/macroPlayback.h"
#include "macro/macroRecording.h"
#include "macro/macroSlots.h"
#include "menu/help.h"
#include "menu/menuRecords.h"
#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/heap.h"
#include "platform/fileSaving.h"
#include "platform/homeFiles.h"
#include "platform/host.h"
#include "platform/hostNames.h"
#include "platform/keyCodes.h"
#include "print/pagination.h"
#include "print/printDialog.h"
#include "print/printEngine.h"
#include "print/textStatistics.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/printHooks.h"
#include "screen/prompts.h"
#include "screen/video.h"
#include "screen/windowDisplay.h"
#include "search/find.h"

namespace meridox {

namespace {

// The longest name the file prompt takes.
constexpr size_t MaxArgumentLength = 255;
constexpr int MaxCommandLineFiles = 3;

bool hasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// A command-line name is queued as keystrokes; one that holds control bytes
// or does not fit the prompt could act as a command, so it is refused.
bool argumentIsSafe(std::string_view name) {
    if (name.empty() || name.size() > MaxArgumentLength) return false;
    for (char c : name)
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) return false;
    return true;
}

void reportRefusedArgument(std::string_view hostName) {
    std::string shown;
    for (char c : hostName.substr(0, 60)) shown.push_back(uint8_t(c) < 0x20 || uint8_t(c) == 0x7F ? '?' : c);
    std::string text;
    text += "MERIDOX: Der Dateiname \""_cp;  // Clang 14 crashes on a string made from the literal
    text += editorNameOf(shown);
    if (hostName.size() > 60) text += "..."_cp;
    text += "\" wird übergangen (Steuerzeichen oder länger als 255 Zeichen).\r\n"_cp;
    consoleWrite(text);
}

void collectArguments(const std::vector<std::string>& hostNames) {
    editor.arguments.clear();
    for (const std::string& hostName : hostNames) {
        const std::string name = editorNameOf(hostName);
        if (!argumentIsSafe(name)) {
            reportRefusedArgument(hostName);
            continue;
        }
        editor.arguments.push_back(name);
    }
    editor.argumentsLeft = int(editor.arguments.size());
}

bool keyTableUsable() { return keyTableValid() && !bindingOf(Command::OpenWindow, 0).empty(); }

}  // namespace

namespace {

void connectHooks() {
    // The layers below tell the ones above through these.
    printHooks = {printingActive, printSlice, printSliceSize, stopPrinting, paginateWindow};
    textHooks = {[] { restartPagination(); }, restartPaginationOf, restartAfterLineEdit};
    videoHooks = {fitWindowsToScreen};
    keyboardHooks.recordKey = [](uint8_t key, bool firstByte) {
        return recordKeyByte(macros.macroText[0], key, firstByte, keyboard.recordScanCode);
    };
}

}  // namespace

void resetEditorState() {
    // Texts first: freeing them needs the window records and the block.
    resetWindowState();
    resetEditState();
    resetBlockState();
    resetFileState();
    resetDosState();
    resetPickListState();
    resetToolkitState();
    resetMacroState();
    resetKeySequenceState();
    resetKeyboardState();
    resetMessageLine();
    resetPromptState();
    resetMenus();
    resetHelp();
    resetSettingsDialogs();
    resetSearchState();
    resetVideoState();
    resetSettings();
    resetLineStore();
    resetPrintEngine();
    resetPagination();
    resetTextStatistics();
    editor = EditorState{};
    connectHooks();
}

void initialiseSubsystems() {
    editor.homeDirectory = homeDirectoryPath();
    loadSettings();
    editor.defaultFileMask = settings.defaultExtension.empty() ? std::string("*.*") : "*." + settings.defaultExtension;
    initialiseWindows();
    initVideo();
    applyDisplaySettings();
    initBrowser();
    deriveKeyStrings();
    initialiseEditState();
    initialiseDispatch();
    setMacroKeyHandler(handleNextKey);
}

void initialiseEditor() {
    // The key table was checked before the screen opened.
    createFirstWindow();
    editor.previousPosition = {windows.currentWindow->topLine, 1};
    openHelpFile();
    loadStartMacroFile();
    // Quietly without one: the home directory may not be made yet.
    initPrinting(homeFileExists("MERIDOX.TRB", true) ? findHomeFile("MERIDOX.TRB", true) : std::string());
    buildHintLine();
    if (settingsReadFailed()) showMessage(Msg::SettingsReadError);
}

void queueCommandLineFiles() {
    std::string queue;
    const std::string& openKeys = openWindowKeys();
    int files = 0;
    std::string startLine;  // "+N" or "+" for the next name
    for (const std::string& argument : editor.arguments) {
        if (isStartLineArgument(argument)) {
            startLine = argument;
            continue;
        }
        if (files == MaxCommandLineFiles) break;
        const bool mask = hasWildcard(argument);
        if (mask && files == 0) {
            queue = menuKeys1() + "DT" + argument + "\r";
            files = 1;
            break;
        }
        std::string keys = openKeys + argument + "\r";
        // A mask opens the file prompt's list: no line to go to there.
        if (!startLine.empty() && !mask) keys += startLineKeys(startLine);
        startLine.clear();
        if (queue.size() + keys.size() > 255) {
            // The ring holds no more: said before the keys go in, since the
            // message box empties the ring.
            showMessage(Msg::NamesDoNotFit);
            editor.commandFailed = false;
            break;
        }
        queue += keys;
        ++files;
        if (mask) break;
    }
    if (files == 0) queue = menuKeys1() + "DT";
    editor.argumentsLeft = 0;
    if (queue.size() > 255) queue.resize(255);
    pushKeysFront(queue);
}

namespace {

// A character typed as text: a printable key byte, or (key 0) c.
void typeAsText(uint8_t key, char32_t c) {
    Window* w = windows.currentWindow;
    editor.previousPosition = {w->currentLine, w->cursorColumn};
    const Line* before = w->currentLine;
    if (key != 0) typeKeyByte(key, true);
    else typeTextCharacter(c, true);
    if (editor.macroKeysPending == 0 && windows.currentWindow->currentLine != before) saveLineForRestore();
    // A typed character is a command of its own: its failure or escape
    // must not reach the next one.
    editor.escPressed = false;
    editor.commandFailed = false;
    editor.longOperation = false;
}

}  // namespace

void handleNextKey() {
    const uint8_t key = takeKey();
    if (takeDroppedScanCode()) return;
    if (keySequenceLength() == 0 && key >= KeySpace && key != KeyCtrlBackspace) {
        typeAsText(key, 0);
        return;
    }
    // A character typed as text with a scan code of its own (§ on 15h, the
    // abort key's byte; a character code page 437 lacks) is typed, never
    // matched.
    if (keySequenceLength() == 1 && currentKeySequence()[0] == char(KeyExtended)) {
        if (const char32_t c = characterOfTextKey(key); c != 0) {
            forgetKeySequence();
            typeAsText(0, c);
            return;
        }
    }
    appendKey(key);
    Command command = Command::NoChoice;
    switch (matchKeySequence(command)) {
    case KeyMatch::Complete: executeCommand(command); break;
    case KeyMatch::None: dropKeySequence(); break;
    case KeyMatch::Prefix: showKeyPrefix(); break;
    }
}

bool runIdleSlices() {
    followCursorColumns();
    if (editor.cursorDirty) {
        placeCursor();
        editor.cursorDirty = false;
    }
    if (editor.screenDirty) {
        redrawScreen();
        hideCursor();
    }
    if (keyWaiting()) return false;
    // What the key changed shows before the passes over the whole text.
    presentScreen();
    if (!markBlockLines() || keyWaiting()) return false;
    if (editor.screenDirty) redrawScreen();
    if (keyWaiting()) return false;
    if (!scanFontStates() || keyWaiting()) return false;
    if (editor.screenDirty) redrawScreen();
    if (keyWaiting()) return false;
    if (printingActive()) printSlice(printSliceSize());
    if (keyWaiting()) return false;
    propagateModified();
    if (keyWaiting()) return false;
    if (!paginateVisibleWindows() || keyWaiting()) return false;
    if (!countTextStatistics()) return false;
    // What pagination and counting changed shows first.
    if (editor.screenDirty) redrawScreen();
    if (keyWaiting()) return false;
    // The printer takes the rest of the pass, until it must be waited for.
    while (printingActive() && !keyWaiting() && printSlice(PrintUntilKey)) {}
    return true;
}

void runMainLoop() {
    editor.quitRequested = false;
    while (!editor.quitRequested) {
        if (pollKeyboard()) {
            handleNextKey();
            continue;
        }
        if (consolePasteWaiting()) {
            // A paste is no key: a prefix typed before it is forgotten.
            if (keySequenceLength() > 0) resetKeySequence();
            pasteIntoText(consoleTakePaste());
            continue;
        }
        const bool complete = runIdleSlices();
        if (!complete || pollKeyboard()) continue;
        // Nothing left to do: sleep until a key arrives (a running print
        // job wakes the loop for its next slice).
        if (editor.screenDirty || editor.cursorDirty) continue;
        waitForInput(printingActive() ? 10 : -1);
    }
}

int startProgram(int argc, char** argv) {
    const CommandLine line = parseCommandLine(argc, argv);
    if (line.action != CommandLineAction::Edit) return answerCommandLine(line);
    resetEditorState();
    heapReset();
    if (!keyTableUsable()) {
        consoleWrite("\r\n");
        consoleWrite(messageText(Msg::OpenWindowMustBeBound));
        consoleWrite("\r\n");
        return 1;
    }
    if (!buildMenus()) return 1;
    collectArguments(line.names);
    if (!hostStart(argc, argv)) return 1;

    initialiseSubsystems();
    setEmergencyHandler(emergencySave);
    setCrashSaver(crashSave);

    initialiseEditor();
    queueCommandLineFiles();
    runMainLoop();

    restoreVideo();
    hostStop();
    const int code = editor.exitCode;
    resetEditorState();
    return code;
}

}  // namespace meridox

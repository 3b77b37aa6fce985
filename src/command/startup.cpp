#include "command/startup.h"

#include <string>

#include "command/dispatch.h"
#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messages.h"
#include "command/startLine.h"
#include "config/configFile.h"
#include "config/settings.h"
#include "core/blockCommands.h"
#include "core/block.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/typing.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/textFiles.h"
#include "macro/macroSlots.h"
#include "menu/help.h"
#include "menu/menuRecords.h"
#include "config/settingsDialogs.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "platform/dos.h"
#include "platform/homeFiles.h"
#include "platform/hostNames.h"
#include "print/pagination.h"
#include "print/printDialog.h"
#include "print/printEngine.h"
#include "print/textStatistics.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "screen/video.h"
#include "screen/windowDisplay.h"
#include "search/find.h"

namespace meridox {

EditorState editor;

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
    for (char c : hostName.substr(0, 60))
        shown.push_back(uint8_t(c) < 0x20 || uint8_t(c) == 0x7F ? '?' : c);
    std::string text("MERIDOX: Der Dateiname \""_cp);
    text += editorNameOf(shown);
    if (hostName.size() > 60) text += "..."_cp;
    text += "\" wird übergangen (Steuerzeichen oder länger als 255 Zeichen).\r\n"_cp;
    consoleWrite(text);
}

void collectArguments(int argc, char** argv) {
    editor.arguments.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string_view hostName(argv[i]);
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

void resetEditorState() {
    // Texts first: freeing them needs the window records and the block.
    resetWindowState();
    resetEditState();
    resetBlockState();
    resetFileState();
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
}

void initialiseSubsystems() {
    editor.homeDirectory = homeDirectoryPath();
    loadSettings();
    editor.defaultFileMask =
        settings.defaultExtension.empty() ? std::string("*.*") : "*." + settings.defaultExtension;
    initialiseWindows();
    initVideo();
    applyDisplaySettings();
    deriveKeyStrings();
    initialiseEditState();
    initialiseDispatch();
}

void initialiseEditor() {
    // The key table was checked before the screen opened.
    createFirstWindow();
    editor.previousPosition = {windows.currentWindow->topLine, 1};
    openHelpFile();
    // The macro file is loaded once that part is in place.
    initPrinting(findHomeFile("MERIDOX.TRB", true));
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
        if (queue.size() + keys.size() > 255) break;
        queue += keys;
        ++files;
        if (mask) break;
    }
    if (files == 0) queue = menuKeys1() + "DT";
    editor.argumentsLeft = 0;
    if (queue.size() > 255) queue.resize(255);
    pushKeysFront(queue);
}

void handleNextKey() {
    const uint8_t key = takeKey();
    if (keySequenceLength() == 0 && key >= KeySpace && key != KeyCtrlBackspace) {
        Window* w = windows.currentWindow;
        editor.previousPosition = {w->currentLine, w->cursorColumn};
        const Line* before = w->currentLine;
        typeCharacter(key, true);
        if (editor.macroKeysPending == 0 && windows.currentWindow->currentLine != before) saveLineForRestore();
        // A typed character is a command of its own: its failure or escape
        // must not reach the next one.
        editor.escPressed = false;
        editor.commandFailed = false;
        editor.longOperation = false;
        return;
    }
    appendKey(key);
    Command command = Command::NoChoice;
    switch (matchKeySequence(command)) {
    case KeyMatch::Complete:
        executeCommand(command);
        break;
    case KeyMatch::None:
        resetKeySequence();
        break;
    case KeyMatch::Prefix:
        showKeyPrefix();
        break;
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
    while (printingActive() && !keyWaiting() && printSlice(PrintUntilKey)) {
    }
    return true;
}

void runMainLoop() {
    editor.quitRequested = false;
    while (!editor.quitRequested) {
        if (pollKeyboard()) {
            handleNextKey();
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
    resetEditorState();
    heapReset();
    if (!keyTableUsable()) {
        consoleWrite("\r\n");
        consoleWrite(messageText(Msg::OpenWindowMustBeBound));
        consoleWrite("\r\n");
        return 1;
    }
    if (!buildMenus()) return 1;
    collectArguments(argc, argv);
    if (!hostStart(argc, argv)) return 1;

    initialiseSubsystems();
    setEmergencyHandler(emergencySave);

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

/*
 * Asks for a file name in an input box and turns the answer into a name the caller can use. A
 * wildcard, or a directory where a file is to be opened, goes through the browser held in
 * fileState, and the prompt comes back when that yields nothing. The caller's remembered string
 * seeds the box and is overwritten with the normalised answer. The remaining functions classify a
 * name by one DOS status query.
 */
#include "files/fileNamePrompt.h"

#include <string>

#include "command/editorState.h"
#include "command/messages.h"
#include "config/settings.h"
#include "files/textFiles.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "screen/inputLine.h"
#include "screen/messageLine.h"
#include "screen/prompts.h"
#include "search/fileNames.h"
#include "search/strings.h"

namespace meridox {

namespace {

constexpr int PromptWidth = 66;
constexpr int PromptLeft = (80 - PromptWidth) / 2;

// The prompts that open a file start from a mask when nothing is remembered.
bool opensFile(int promptMessage) {
    return promptMessage == Msg::PathNamePrompt || promptMessage == Msg::InsertFilePrompt;
}

// The editor's own mask wins over the configured extension: with no mask and the extension TXT
// this gives "*.TXT", with neither "*.*".
std::string defaultMask() {
    if (!editor.defaultFileMask.empty()) return editor.defaultFileMask;
    return settings.defaultExtension.empty() ? "*.*" : "*." + settings.defaultExtension;
}

bool blankText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool namesDirectory(std::string_view name) {
    FileStatus status;
    return dosFileStatus(name, status) == DosOk && status.exists && status.directory;
}

}  // namespace

std::string promptFileName(int promptMessage, std::string& rememberedName, bool addExtension, int row) {
    if (editor.macroKeysPending == 0) setMessageLine(messageText(Msg::EditFileMaskHint));
    std::string text = rememberedName;
    if (text.empty() && opensFile(promptMessage)) text = defaultMask();
    for (;;) {
        inputBox(messageText(promptMessage), PromptLeft, row > 0 ? row : boxRow(3), PromptWidth, text, FileNameLength);
        if (editor.escPressed || blankText(text)) return std::string();
        std::string name = normaliseFileName(text);
        // Stored before browsing and before the extension is added, so the next prompt offers the
        // mask or directory again, not the file picked from it. Esc or a blank answer returns
        // earlier and leaves the old value.
        rememberedName = name;
        // A directory given where a file is to be opened is browsed, as a
        // mask is.
        const bool browse = hasWildcards(name) || (opensFile(promptMessage) && namesDirectory(name));
        if (browse) {
            if (!hasWildcards(name)) name = withBackslash(name);
            if (fileState.browseDirectory) name = fileState.browseDirectory(name);
            else showMessage(Msg::NoWildcardsInFileName);
            if (name.empty()) {
                // Nothing chosen: the prompt asks again.
                editor.commandFailed = false;
                // Esc in the browser leaves the browser, not this prompt, so its flag is cleared
                // before the box is shown again.
                editor.escPressed = false;
                text = rememberedName;
                continue;
            }
        }
        // A file chosen in the browser is that file, whatever its name.
        if (addExtension && !(browse && fileExists(name))) {
            name = normaliseFileName(name);
            addDefaultExtension(settings.defaultExtension, name);
        }
        return name;
    }
}

// A directory counts as existing too. Errors other than the two not-found results are reported
// through checkIoError and then answered with false.
bool fileExists(std::string_view name) {
    FileStatus status;
    const int result = dosFileStatus(name, status);
    if (result == DosOk) return status.exists;
    if (result == DosFileNotFound || result == DosNoMoreFiles) return false;
    checkIoError(result);
    return false;
}

bool isDevice(std::string_view name) {
    FileStatus status;
    return dosFileStatus(name, status) == DosOk && status.exists && status.device;
}

}  // namespace meridox

#include "macro/macroFile.h"

#include <algorithm>

#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "files/fileNamePrompt.h"
#include "files/textFiles.h"
#include "macro/macroDescriptions.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "platform/homeFiles.h"
#include "screen/prompts.h"
#include "search/fileNames.h"

namespace meridox {

namespace {

constexpr std::string_view LoadMask = "*.MAC";
// Beside the file while it is written anew.
constexpr std::string_view TemporarySuffix = ".neu";

// Shows the message of a DOS error; true when there was one.
bool failed(int dosResult) {
    if (dosResult == DosOk) return false;
    checkIoError(dosResult);
    return true;
}

// Up to limit bytes of the file; its DOS error, 0 when read (or closed)
// without one.
int readFileUpTo(std::string_view name, size_t limit, std::string& bytes) {
    FileHandle file = NoFile;
    int result = dosOpen(name, OpenMode::Read, file);
    if (result != DosOk) return result;
    bytes.assign(limit, '\0');
    size_t have = 0;
    while (have < limit) {
        uint32_t got = 0;
        result = dosRead(file, bytes.data() + have, uint32_t(limit - have), got);
        if (result != DosOk || got == 0) break;
        have += got;
    }
    bytes.resize(have);
    const int closed = dosClose(file);
    return result != DosOk ? result : closed;
}

// Writes the bytes under a temporary name beside the file and renames them
// over it, so that a failed write leaves the old file as it was; a device
// is written directly. A failure shows its message.
bool writeFileWhole(std::string_view name, std::string_view bytes) {
    const std::string target = dosResolveLinks(name);
    FileStatus old;
    if (dosFileStatus(target, old) != DosOk) old = FileStatus{};
    const bool direct = old.exists && !old.regular;
    const std::string written = direct ? target : target + std::string(TemporarySuffix);
    FileHandle file = NoFile;
    const int opened = direct ? dosOpen(written, OpenMode::Write, file) : dosCreate(written, file);
    if (failed(opened)) return false;
    bool ok = writeBlockChecked(file, bytes.data(), uint32_t(bytes.size()));
    if (ok && !direct) ok = !failed(dosCommit(file));
    const int closed = dosClose(file);
    if (ok) ok = !failed(closed);
    if (direct) return ok;
    if (ok && old.exists) dosSetPermissions(written, old.permissions);
    if (ok) ok = !failed(dosRename(written, target));
    if (!ok) dosDelete(written);
    return ok;
}

// Asks for a macro file's name; "MAC" is added to a name without an
// extension. Empty after Esc or an empty answer.
std::string askMacroFileName(int promptMessage, std::string proposal) {
    std::string name = promptFileName(promptMessage, proposal, false);
    if (!name.empty()) addDefaultExtension(MacroFileExtension, name);
    return name;
}

}  // namespace

bool parseMacroFile(std::string_view bytes, MacroFileContents& contents) {
    if (!bytes.starts_with(MacroFileSignature)) return false;
    size_t at = MacroFileSignature.size();
    // A length byte and as many bytes; false when the file ends first.
    const auto takeString = [&](std::string& into) {
        if (at >= bytes.size()) return false;
        const size_t length = uint8_t(bytes[at++]);
        if (length > bytes.size() - at) return false;
        into.assign(bytes.substr(at, length));
        at += length;
        return true;
    };
    MacroFileContents read;
    for (size_t slot = 0; slot < size_t(MacroSlots); ++slot)
        if (!takeString(read.macroDescription[slot]) || !takeString(read.macroText[slot])) return false;
    if (at != bytes.size()) return false;
    contents = std::move(read);
    return true;
}

std::string macroFileImage() {
    std::string image(MacroFileSignature);
    const auto putString = [&](std::string_view text) {
        text = text.substr(0, MacroFileFieldMax);
        image.push_back(char(text.size()));
        image.append(text);
    };
    for (size_t slot = 0; slot < size_t(MacroSlots); ++slot) {
        putString(macros.macroDescription[slot]);
        putString(macros.macroText[slot]);
    }
    return image;
}

bool readMacroFile(std::string_view name) {
    std::string bytes;
    // One byte more than a macro file can have shows a longer file.
    if (failed(readFileUpTo(name, MaxMacroFileSize + 1, bytes))) return false;
    return takeMacroFileBytes(bytes);
}

bool takeMacroFileBytes(std::string_view bytes) {
    MacroFileContents contents;
    if (!parseMacroFile(bytes, contents)) {
        showMessage(Msg::InvalidMacroFile);
        return false;
    }
    uint64_t newBlocks = 0;
    for (int slot = 0; slot < MacroSlots; ++slot)
        newBlocks += descriptionBlockNeeded(slot, contents.macroDescription[size_t(slot)]);
    if (!enoughMemoryForDescriptions(newBlocks)) {
        showMessage(Msg::NoMemory);
        return false;
    }
    for (int slot = 0; slot < MacroSlots; ++slot) {
        macros.macroText[size_t(slot)] = std::move(contents.macroText[size_t(slot)]);
        putMacroDescription(slot, contents.macroDescription[size_t(slot)]);
    }
    return true;
}

bool writeMacroFile(std::string_view name) {
    if (fileExists(name) && !askYesNo(messageText(Msg::OverwriteFileQuestion))) return false;
    if (editor.commandFailed || editor.escPressed) return false;
    return writeFileWhole(name, macroFileImage());
}

void loadStartMacroFile() {
    // A home directory not made yet holds no macros: no message for that.
    if (homeFileExists(StartMacroFileName, false)) readMacroFile(findHomeFile(StartMacroFileName, false));
}

void loadMacroFile() {
    const std::string name = askMacroFileName(Msg::MacroFileToLoad, std::string(LoadMask));
    if (!name.empty()) readMacroFile(name);
}

void saveMacroFile() {
    const std::string name = askMacroFileName(Msg::MacroFileToSave, std::string());
    if (!name.empty()) writeMacroFile(name);
}

}  // namespace meridox

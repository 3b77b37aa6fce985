#include "files/emergencySave.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "command/editorState.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/textWriter.h"
#include "platform/environment.h"
#include "platform/homeFiles.h"
#include "platform/fileSaving.h"
#include "platform/host.h"
#include "search/fileNames.h"

namespace meridox {

namespace {

constexpr std::string_view SaveExtension = ".SAV";

std::string homeFile(std::string_view name) {
    if (!editor.homeDirectory.empty()) return editor.homeDirectory + std::string(name);
    return homeFileForWriting(name);
}

// Two texts never share a save file: a later one gets a number.
std::string unusedName(std::string name, const std::vector<std::string>& written) {
    if (std::find(written.begin(), written.end(), name) == written.end()) return name;
    const std::string stem = name.substr(0, name.size() - SaveExtension.size());
    for (int n = 2;; ++n) {
        std::string candidate = stem + "." + std::to_string(n) + std::string(SaveExtension);
        if (std::find(written.begin(), written.end(), candidate) == written.end()) return candidate;
    }
}

}  // namespace

namespace {

// The per-user configuration folder, the last named place for a save file.
std::string configFolder() {
    const std::string xdg = getEnvironment("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/meridox/";
    return getEnvironment("HOME") + "/.config/meridox/";
}

// The text to the first place that takes it: beside its file, the home
// directory, the configuration folder, a private name in the temporary
// folder. The name it went to, or "" when none took it.
std::string saveSomewhere(const Window* w, std::string name, const std::vector<std::string>& written) {
    auto write = [&](const std::string& to) { return writeWholeText(to, w->topLine, kindOf(w), false, true, false); };
    if (write(name)) return name;
    const std::string base(fileNamePart(name));
    for (const std::string& folder : {homeFile(""), configFolder()}) {
        if (folder.empty()) continue;
        dosCreateDirectories(folder);
        const std::string candidate = unusedName(folder + base, written);
        if (candidate != name && write(candidate)) return candidate;
    }
    const std::string temporary = dosPrivateTemporaryFile();
    if (temporary.empty()) return {};
    if (write(temporary)) return temporary;
    dosDelete(temporary);
    return {};
}

}  // namespace

void emergencySave() {
    // The screen goes first, so that what is told below stays readable.
    hostStop();
    std::array<int, WindowRecords> saved{};
    int savedCount = 0;
    std::vector<std::string> written;
    forEachWindow([&](Window* w) {
        if (!w->modified || !w->topLine) return;
        if (std::find(saved.begin(), saved.begin() + savedCount, w->textId) != saved.begin() + savedCount) return;
        if (savedCount < WindowRecords) saved[size_t(savedCount++)] = w->textId;
        const bool noName = w->fileName == "NONAME";
        const std::string name =
            unusedName(noName ? homeFile("NONAME.SAV") : w->fileName + std::string(SaveExtension), written);
        const std::string where = saveSomewhere(w, name, written);
        if (where.empty()) return;
        written.push_back(where);
        reportSaveLocation(where, "", "");
    });
}

}  // namespace meridox

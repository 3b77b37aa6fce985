#include "files/emergencySave.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "command/editorState.h"
#include "core/window.h"
#include "core/windows.h"
#include "files/textWriter.h"
#include "platform/homeFiles.h"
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

void emergencySave() {
    std::array<int, WindowRecords> saved{};
    int savedCount = 0;
    std::vector<std::string> written;
    forEachWindow([&](Window* w) {
        if (!w->modified || !w->topLine) return;
        if (std::find(saved.begin(), saved.begin() + savedCount, w->textId) != saved.begin() + savedCount) return;
        if (savedCount < WindowRecords) saved[size_t(savedCount++)] = w->textId;
        const bool noName = w->fileName == "NONAME";
        std::string name = noName ? homeFile("NONAME.SAV") : w->fileName + std::string(SaveExtension);
        name = unusedName(name, written);
        if (!writeWholeText(name, w->topLine, kindOf(w), false, true, false)) {
            // Beside the file it cannot be: the home directory takes it.
            const std::string fallback =
                unusedName(homeFile(std::string(fileNamePart(name))), written);
            if (fallback == name || !writeWholeText(fallback, w->topLine, kindOf(w), false, true, false)) return;
            name = fallback;
        }
        written.push_back(name);
    });
}

}  // namespace meridox

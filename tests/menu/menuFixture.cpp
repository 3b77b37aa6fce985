#include "menu/menuFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "command/editorState.h"
#include "command/startup.h"
#include "config/settingsDialogs.h"
#include "core/lineStore.h"
#include "core/windows.h"
#include "menu/help.h"
#include "menu/menu.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/prompts.h"
#include "screen/video.h"
#include "support/harness.h"

using namespace meridox;

namespace fs = std::filesystem;

namespace {

std::deque<std::string> pendingSegments;
std::vector<std::vector<std::string>> screens;
std::string helpFolder;

std::vector<std::string> currentScreen() {
    std::vector<std::string> rows;
    for (int r = 1; r <= headlessScreenRows(); ++r) rows.push_back(headlessScreenRow(r));
    return rows;
}

void onWait() {
    screens.push_back(currentScreen());
    if (pendingSegments.empty()) throw OutOfMenuKeys{};
    headlessPushKeys(pendingSegments.front());
    pendingSegments.pop_front();
}

void removeHelpFolder() {
    if (helpFolder.empty()) return;
    std::error_code ignored;
    fs::remove_all(helpFolder, ignored);
    helpFolder.clear();
}

}  // namespace

void MenuFixture::restart(int rows, bool colour) {
    resetEditorState();
    resetMenus();
    resetHelp();
    resetPromptState();
    resetSettingsDialogs();
    heapReset();
    headlessReset(rows, colour);
    pendingSegments.clear();
    screens.clear();
    headlessSetIdleHook(onWait);
    initialiseWindows();
    initVideo();
    applyDisplaySettings();
    createFirstWindow();
    ASSERT_TRUE(buildMenus());
}

void MenuFixture::SetUp() { restart(25); }

void MenuFixture::TearDown() {
    headlessSetIdleHook(nullptr);
    resetHelp();
    resetMenus();
    resetSettingsDialogs();
    resetEditorState();
    removeHelpFolder();
}

void MenuFixture::keysAtWaits(std::initializer_list<std::string_view> segments) {
    for (std::string_view s : segments) pendingSegments.push_back(keyBytes(s));
}

void MenuFixture::forgetPendingKeys() { pendingSegments.clear(); }

const std::vector<std::vector<std::string>>& MenuFixture::screensAtWaits() { return screens; }

bool MenuFixture::anyScreenShows(std::string_view text) {
    for (const auto& s : screens)
        for (const std::string& r : s)
            if (r.find(text) != std::string::npos) return true;
    for (const std::string& r : currentScreen())
        if (r.find(text) != std::string::npos) return true;
    return false;
}

std::string MenuFixture::row(int r) { return headlessScreenRow(r); }

uint8_t MenuFixture::attributeAt(int r, int column) { return headlessAttribute(r, column); }

void MenuFixture::openText(const std::vector<std::string>& lines) {
    Window* w = windows.currentWindow;
    discardText(w);
    Line* previous = nullptr;
    Line* first = nullptr;
    for (const std::string& s : lines) {
        Line* l = createLine(int(std::max<size_t>(s.size(), 1)));
        std::memcpy(l->text + 1, s.data(), s.size());
        if (previous) insertLineAfter(previous, l);
        else first = l;
        previous = l;
    }
    w->topLine = w->currentLine = first;
    w->cursorRow = 1;
    w->cursorColumn = 1;
    w->lineNumber = 1;
    windows.windowCount = 1;
}

std::string buildHelpFile(const std::vector<HelpTopicText>& topics) {
    std::string file(size_t(HelpTopicCount) * HelpIndexEntrySize, '\0');
    for (const HelpTopicText& t : topics) {
        const size_t offset = file.size();
        file += t.bytes;
        for (int i = 0; i < 4; ++i) file[size_t(t.topic) * 6 + size_t(i)] = char((offset >> (8 * i)) & 0xFF);
        file[size_t(t.topic) * 6 + 4] = char(t.bytes.size() & 0xFF);
        file[size_t(t.topic) * 6 + 5] = char((t.bytes.size() >> 8) & 0xFF);
    }
    return file;
}

void useHelpFile(const std::string& fileBytes) {
    removeHelpFolder();
    std::string pattern = (fs::temp_directory_path() / "meridox-help-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    helpFolder = buffer.data();
    {
        std::ofstream out(helpFolder + "/MERIDOX.HLP", std::ios::binary);
        out.write(fileBytes.data(), std::streamsize(fileBytes.size()));
    }
    setenv("MERIDOX_HOME", helpFolder.c_str(), 1);
    const bool opened = openHelpFile();
    unsetenv("MERIDOX_HOME");
    ASSERT_TRUE(opened);
}

/*
 * Starts a fresh editor with its menus for a test and builds help files in memory, the index first
 * and then the texts back to back. The folder of the help file in use is held by helpFolder until
 * TearDown or the next useHelpFile().
 */
#include "tests/menu/menuFixture.h"

#include <memory>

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
#include "tests/support/tempDir.h"

using namespace meridox;

namespace {

std::unique_ptr<TempDir> helpFolder;

}  // namespace

void MenuFixture::start(int rows, bool colour) {
    EditorTest::start(rows, colour);
    windows.windowCount = 0;
    throwWhenOutOfReplies();
    ASSERT_TRUE(buildMenus());
}

void MenuFixture::TearDown() {
    stop();
    helpFolder.reset();
}

std::string buildHelpFile(const std::vector<HelpTopicText>& topics) {
    std::string file(size_t(HelpTopicCount) * HelpIndexEntrySize, '\0');
    for (const HelpTopicText& t : topics) {
        const size_t offset = file.size();
        file += t.bytes;
        // The offset goes in lowest byte first, then the length the same way: 3001 bytes are
        // stored as B9 0B.
        for (int i = 0; i < 4; ++i) file[size_t(t.topic) * 6 + size_t(i)] = char((offset >> (8 * i)) & 0xFF);
        file[size_t(t.topic) * 6 + 4] = char(t.bytes.size() & 0xFF);
        file[size_t(t.topic) * 6 + 5] = char((t.bytes.size() >> 8) & 0xFF);
    }
    return file;
}

void useHelpFile(const std::string& fileBytes) {
    helpFolder = std::make_unique<TempDir>();
    helpFolder->write("MERIDOX.HLP", fileBytes);
    // The variable is set only until this function returns, so the file has to be opened here.
    const ScopedEnv home("MERIDOX_HOME", helpFolder->path.c_str());
    ASSERT_TRUE(openHelpFile());
}

// libFuzzer target: the help file and the viewer. Any file is opened as
// MERIDOX.HLP; a topic chosen by the input is shown and paged with the
// input's keys; the page builder is also run over the raw bytes.
//   input: topic byte, key count byte, keys, then the file
#include <cstdint>
#include <span>
#include <string>

#include "command/editorState.h"
#include "tests/fuzz/fuzzSupport.h"
#include "menu/help.h"
#include "platform/dosFiles.h"
#include "platform/keyCodes.h"
#include "screen/video.h"

using namespace meridox;

namespace {

// The viewer's keys as the input picks them.
constexpr uint8_t PageKeys[] = {ChoicePgDn, ChoicePgUp, ChoiceHome, ChoiceEnd, ChoiceDown, ChoiceUp};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int topic = data[0];
    const size_t keyCount = std::min<size_t>(data[1], size - 2);
    std::string keys;
    for (size_t k = 0; k < keyCount; ++k) keys += char(PageKeys[data[2 + k] % std::size(PageKeys)]);
    const std::span<const uint8_t> file(data + 2 + keyCount, size - 2 - keyCount);

    const HelpPageTable table = buildHelpPages(file, video.activeColours);
    fuzzCheck(table.count >= 1 && table.count <= HelpMaxPages, "1 to 20 pages");
    for (int p = 0; p < table.count; ++p)
        fuzzCheck(table.pages[size_t(p)].start <= file.size(), "pages start inside the text");
    for (int p = 1; p <= table.count; ++p) drawHelpPage(file, table, p);

    resetHelp();
    fuzzCheck(dosOpen(writeFuzzFile("MERIDOX.HLP", file), OpenMode::Read, help.file) == DosOk, "the file opens");
    editor.helpAvailable = true;
    fuzzReplies(keys);
    showHelp(Command(topic));
    resetHelp();
    editor.escPressed = false;
    editor.commandFailed = false;
    return 0;
}

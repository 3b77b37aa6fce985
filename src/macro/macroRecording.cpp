#include "macro/macroRecording.h"

#include <array>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messageNumbers.h"
#include "macro/keySteps.h"
#include "macro/macroDescriptions.h"
#include "macro/macroList.h"
#include "macro/macroSlots.h"
#include "platform/keyCodes.h"
#include "search/strings.h"

namespace meridox {

namespace {

// The record binding put in place of the key that filled the recording:
// as many of its keys as fit.
void appendStopKeys(std::string& recording) {
    const std::string& stop = recordKeys1();
    for (size_t at = 0, length; (length = keyLengthAt(stop, at, true)) > 0; at += length) {
        if (recording.size() + length > size_t(MaxMacroLength)) break;
        recording.append(stop, at, length);
    }
}

// The second and later bytes of a binding match as the key matcher folds
// them: a letter as its control key; a scan code only as itself.
bool bindingMatchesAt(std::string_view text, size_t at, std::string_view binding) {
    if (at + binding.size() > text.size()) return false;
    for (size_t i = 0; i < binding.size(); ++i) {
        const auto typed = uint8_t(text[at + i]);
        const auto bound = uint8_t(binding[i]);
        const bool exact = i == 0 || uint8_t(binding[i - 1]) == KeyExtended;
        if (exact ? typed != bound : controlCodeOf(typed) != controlCodeOf(bound)) return false;
    }
    return true;
}

}  // namespace

bool recordKeyByte(std::string& recording, uint8_t key, bool firstByte, bool& scanCodeWanted) {
    if (!firstByte) {
        // A scan code goes with its 0 if that was recorded.
        if (scanCodeWanted) recording.push_back(char(key));
        scanCodeWanted = false;
        return true;
    }
    scanCodeWanted = false;
    const size_t keyLength = key == KeyExtended ? 2 : 1;
    if (recording.size() + keyLength > RecordingStopLength) {
        appendStopKeys(recording);
        return false;
    }
    recording.push_back(char(key));
    scanCodeWanted = key == KeyExtended;
    return true;
}

void stripStopKeys(std::string& text) {
    const std::vector<size_t> starts = keyStarts(text, true);
    const std::array<const std::string*, 4> candidates = {&recordKeys1(), &recordKeys2(), &menuKeys1(), &menuKeys2()};
    for (const std::string* binding : candidates) {
        if (binding->empty()) continue;
        for (auto at = starts.rbegin(); at != starts.rend(); ++at) {
            if (!bindingMatchesAt(text, *at, *binding)) continue;
            text.resize(*at);
            return;
        }
    }
    text.clear();
}

void toggleMacroRecording() {
    std::string& recording = macros.macroText[0];
    if (!editor.macroRecording) {
        editor.macroRecording = true;
        recording.clear();
        return;
    }
    editor.macroRecording = false;
    stripStopKeys(recording);
    const int slot = chooseMacroSlot(Msg::MacroToStore);
    if (!isMacroSlot(slot) || !editMacroDescription(slot)) return;
    if (slot != 0) macros.macroText[size_t(slot)] = recording;
}

}  // namespace meridox

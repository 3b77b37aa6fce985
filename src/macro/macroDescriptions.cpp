/*
 * Keeps the slot descriptions in step with the heap counted for them. The prompt's answer is first
 * measured for the new block it would take, refused with a message when that much is not free, and
 * only then stored. A caller with several texts can add up their needs and check the sum once
 * before storing the first.
 */
#include "macro/macroDescriptions.h"

#include <string>

#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/lineStore.h"
#include "macro/macroSlots.h"
#include "platform/heap.h"
#include "screen/inputLine.h"
#include "screen/prompts.h"

namespace meridox {

namespace {

// The prompt's place.
constexpr int DescriptionBoxLeft = 10;
constexpr int DescriptionBoxRow = 20;
constexpr int DescriptionBoxWidth = 53;

std::string_view cutToField(std::string_view text) { return text.substr(0, MaxDescriptionLength); }

}  // namespace

uint64_t descriptionBlockNeeded(int slot, std::string_view text) {
    text = cutToField(text);
    if (text.empty()) return 0;
    const uint64_t block = text.size() + 1;
    // With a block of 11 a text of 10 bytes needs nothing, while one of 11 needs 12: the whole new
    // block, not the difference.
    return block > macros.descriptionBlock[size_t(slot)] ? block : 0;
}

void putMacroDescription(int slot, std::string_view text) {
    text = cutToField(text);
    uint64_t& block = macros.descriptionBlock[size_t(slot)];
    // This has to be worked out before the block is set to 0, as it compares the text with the old
    // block.
    const uint64_t needed = descriptionBlockNeeded(slot, text);
    if (text.empty() || needed > 0) {
        heapRelease(block);
        block = 0;
    }
    if (needed > 0 && heapCharge(needed)) block = needed;
    // A refused charge leaves the block at 0 and the description empty, so no text stands without
    // its counted heap.
    macros.macroDescription[size_t(slot)] = block > 0 ? std::string(text) : std::string();
}

bool enoughMemoryForDescriptions(uint64_t bytes) { return bytes == 0 || enoughMemory(bytes, NormalHeapReserve); }

bool storeMacroDescription(int slot, std::string_view text) {
    if (!enoughMemoryForDescriptions(descriptionBlockNeeded(slot, text))) {
        showMessage(Msg::NoMemory);
        return false;
    }
    putMacroDescription(slot, text);
    return true;
}

bool editMacroDescription(int slot) {
    std::string text = macros.macroDescription[size_t(slot)];
    inputBox(messageText(Msg::MacroDescriptionPrompt), DescriptionBoxLeft, DescriptionBoxRow, DescriptionBoxWidth, text,
             MaxDescriptionLength);
    if (editor.escPressed) return false;
    // A refusal for lack of memory still returns true, so the caller goes on as after an empty
    // answer.
    if (!text.empty()) storeMacroDescription(slot, text);
    return true;
}

}  // namespace meridox

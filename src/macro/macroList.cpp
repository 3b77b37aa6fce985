/*
 * Turns the macro slots into list entries and the list's outcome into a slot number, which the
 * edit command takes on through the description prompt to the key editor. The list is numbered
 * from 0, so its current entry is the slot itself.
 */
#include "macro/macroList.h"

#include <string>
#include <vector>

#include "command/editorState.h"
#include "command/messageNumbers.h"
#include "command/messages.h"
#include "macro/keySequenceEditor.h"
#include "macro/macroDescriptions.h"
#include "macro/macroSlots.h"
#include "menu/choiceList.h"

namespace meridox {

namespace {

// The list's top-left corner.
constexpr int ListLeft = 26;
constexpr int ListTop = 13;
// Heap the list must leave free.
constexpr uint64_t ListReserve = 2000;
// The box the keys of a macro are edited in.
constexpr int EditorLeft = 5, EditorTop = 15, EditorRight = 75, EditorBottom = 25;

std::string slotEntry(int slot) {
    const std::string& description = macros.macroDescription[size_t(slot)];
    std::string entry = std::to_string(slot) + (description.empty() ? messageText(Msg::FreeLabel) : " " + description);
    // The cut counts the digit and the blank too: a description of 50 characters makes an entry of
    // 52 and loses its last two here, in the list only.
    entry.resize(std::min(entry.size(), size_t(MaxDescriptionLength)));
    return entry;
}

}  // namespace

int chooseMacroSlot(int statusMessage) {
    std::vector<std::string> entries;
    for (int slot = 0; slot < MacroSlots; ++slot) entries.push_back(slotEntry(slot));
    ChoiceList list;
    list.left = ListLeft;
    list.top = ListTop;
    list.current = 0;
    list.titleMessage = Msg::MacrosTitle;
    list.hintMessage = statusMessage;
    list.extraKeys = choiceKeysWithDigits();
    if (!setChoiceEntries(list, std::move(entries), 0, ListReserve)) return NoMacroSlot;
    chooseFromList(list);
    // After Esc the list's current entry is still where the bar stood, a valid slot, so Esc has to
    // be tested as well.
    if (editor.escPressed || !isMacroSlot(list.current)) return NoMacroSlot;
    return list.current;
}

void editMacro() {
    const int slot = chooseMacroSlot(Msg::MacroToEdit);
    if (!isMacroSlot(slot) || !editMacroDescription(slot)) return;
    // Read only after the prompt, so that the title shows a description just entered.
    const std::string& description = macros.macroDescription[size_t(slot)];
    const std::string title = description.empty() ? messageText(Msg::FreeLabel) : " " + description + " ";
    editKeySequence(title, EditorLeft, EditorTop, EditorRight, EditorBottom, MaxMacroLength,
                    macros.macroText[size_t(slot)]);
}

}  // namespace meridox

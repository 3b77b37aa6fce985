/*
 * Turns key bytes and characters into the cells typeCharacter stores. Where the text's cells are
 * code page 437 a key byte goes straight in, otherwise by way of Unicode. A character becomes
 * UTF-8 bytes, one cell or a refusal.
 */
#include "core/typedText.h"

#include <string>

#include "core/textKind.h"
#include "core/typing.h"
#include "core/window.h"
#include "platform/cp437.h"
#include "screen/prompts.h"

namespace meridox {

void typeKeyByte(uint8_t key, bool redraw) {
    const Window* w = windows.currentWindow;
    if (key < FirstHighCell || (!ownCellTable(w) && !storesUtf8Bytes(w))) {
        typeCharacter(key, redraw);
        return;
    }
    typeTextCharacter(cp437ToUnicode[key], redraw);
}

void typeTextCharacter(char32_t c, bool redraw) {
    Window* w = windows.currentWindow;
    if (c >= FirstHighCell && storesUtf8Bytes(w)) {
        std::string bytes;
        appendUtf8(bytes, c);
        // Redraws on the last byte only: of two bytes, the first passes false.
        for (size_t i = 0; i < bytes.size(); ++i) typeCharacter(uint8_t(bytes[i]), redraw && i + 1 == bytes.size());
        return;
    }
    const int cell = holdInText(w, c);
    if (cell < 0) {
        showMessage(Msg::CharacterNotStorable);
        return;
    }
    typeCharacter(uint8_t(cell), redraw);
}

}  // namespace meridox

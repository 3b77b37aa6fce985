// The key sequence editor without its screen: the string being edited, the
// places of its key names in the box, and what each key does to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command/keyNames.h"

namespace meridox {

// The box's corners (inclusive, frame included).
struct KeyBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Where a key's name starts on the screen. Names that no longer fit into
// the box are not shown and stand right behind the last name shown.
struct KeyPlace {
    int column = 0;
    int row = 0;
    bool shown = false;
};

// One key as read: a byte, or the scan code of an extended key.
struct KeyPress {
    bool extended = false;
    uint8_t code = 0;
    char32_t character = 0;  // of a character key (extended, ScanCharacter)
};

struct KeySequenceEdit {
    std::string text;         // the string being edited
    std::string original;     // as it came, for Esc
    int maxLength = 0;        // an insertion must leave it shorter than this
    bool keyCodeMode = true;  // 0 and the next byte are one key
    KeyBox box;
    KeyDisplayWidths widths{};     // screen widths of the key names
    bool insertMode = true;        // false: a key replaces the one at the cursor
    size_t current = 0;            // the key at the cursor, 0 .. keyCount()
    std::vector<size_t> starts;    // each key's first byte in text
    std::vector<KeyPlace> places;  // each key's name; the last entry is the end

    size_t keyCount() const { return starts.size(); }
    const KeyPlace& cursorPlace() const { return places[current]; }
};

enum class EditStep { Going, Accepted, Cancelled };

// Takes the string and lays out its keys; the cursor on the first key.
void startKeySequenceEdit(KeySequenceEdit& edit, std::string_view text, const KeyBox& box, int maxLength,
                          bool keyCodeMode, const KeyDisplayWidths& widths);
// Lays the names out again after the text changed.
void layoutKeys(KeySequenceEdit& edit);
// One key: literal (Scroll Lock on) inserts every key; otherwise the
// cursor and editing keys act on the string. Esc puts the original back.
EditStep applyKeyPress(KeySequenceEdit& edit, KeyPress press, bool literal);

}  // namespace meridox

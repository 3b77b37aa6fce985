// The box that find and replace type their strings into: columns 5 to 74,
// centred on the current window, with a prompt on its top line and one
// input row per string.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/cellTable.h"
#include "screen/prompts.h"
#include "screen/scopedValue.h"

namespace meridox {

struct SearchBox {
    // Opens the box of `height` rows (drawn only when `visible`); its top row
    // is the middle of the current window, at most maxTop, and at least
    // menuMinTop while a pull-down menu is open.
    SearchBox(int height, int maxTop, int menuMinTop, bool visible);
    ~SearchBox();
    SearchBox(const SearchBox&) = delete;
    SearchBox& operator=(const SearchBox&) = delete;

    // The catalogue message as the box's heading.
    void setTitle(int message);
    // Edits `text` (cells of the table) in row `offset` of the box (1 =
    // the row under the top line). On Esc, text keeps its old value and
    // false is returned.
    bool edit(int offset, int maxLength, std::string& text, CellTable* cells = nullptr);
    // Shows a text in row `offset`, as the input line would (the macro's
    // description).
    void showText(int offset, std::string_view text);
    void close();

    int top = 0;
    int height = 0;
    bool visible = false;
    bool open = false;
    SavedCells saved;
    std::optional<ScopedValue<bool>> blockCursorOff;
};

}  // namespace meridox

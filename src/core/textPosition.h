// A place in a text: a line and a 1-based column. Block ends, markers and
// the previous position are positions; every edit corrects them.
#pragma once

namespace meridox {

struct Line;

struct TextPosition {
    Line* line = nullptr;  // nullptr = not set
    int column = 0;        // 0 when not set

    bool isSet() const { return line != nullptr; }
    void clear() {
        line = nullptr;
        column = 0;
    }
};

}  // namespace meridox

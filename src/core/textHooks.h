// What the text model tells the layers above it. Pagination lies above the
// editing code, so start-up sets these hooks; until then the calls do
// nothing.
#pragma once

namespace meridox {

struct Line;
struct Window;

struct TextHooks {
    void (*textEdited)() = nullptr;                  // the page breaks of every window on the current text start again
    void (*windowLayoutChanged)(Window*) = nullptr;  // the page breaks of this window start again
    // As textEdited, but only the cells of this line changed: no line came
    // or went, so the text's counts need not be taken afresh.
    void (*lineEdited)(const Line*) = nullptr;
};
extern TextHooks textHooks;

// A line of the current text changed.
void pageBreaksOutdated();
// Only the cells of this line of the current text changed.
void pageBreaksOutdated(const Line* line);
// The window's page layout or text changed.
void pageBreaksOutdated(Window* window);

}  // namespace meridox

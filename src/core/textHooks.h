// What the text model tells the layers above it. Pagination lies above the
// editing code, so start-up sets these hooks; until then the calls do
// nothing.
#pragma once

namespace meridox {

struct Window;

struct TextHooks {
    void (*textEdited)() = nullptr;                  // the page breaks of every window on the current text start again
    void (*windowLayoutChanged)(Window*) = nullptr;  // the page breaks of this window start again
};
extern TextHooks textHooks;

// A line of the current text changed.
void pageBreaksOutdated();
// The window's page layout or text changed.
void pageBreaksOutdated(Window* window);

}  // namespace meridox

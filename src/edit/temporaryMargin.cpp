/*
 * Ends a window's temporary left margin by walking from the current line up, then down, to look
 * for tempMarginLine; if neither walk meets it, the permanent margin returns.
 */
#include "edit/temporaryMargin.h"

#include "core/lineStore.h"
#include "core/window.h"

namespace meridox {

namespace {
constexpr uint8_t FormatLineChar = '@';
}

// The length is tested first, so cell 1 is read only when the line has one.
bool endsParagraph(const Line* line) { return lineLength(line) == 0 || line->text[1] == FormatLineChar; }

void endTemporaryMarginIfLeft(Window* window) {
    if (!window->tempMarginLine) {
        window->leftMargin = window->permanentLeftMargin;
        return;
    }
    if (window->leftMargin == window->permanentLeftMargin) return;
    // Either walk stops at a paragraph end: the margin is over then anyway.
    bool found = false;
    for (const Line* l = window->currentLine; l; l = l->prev) {
        // Tested before the comparison: a tempMarginLine that is itself empty or a format line
        // counts as not found.
        if (endsParagraph(l)) break;
        if (l == window->tempMarginLine) {
            found = true;
            break;
        }
    }
    if (!found) {
        for (const Line* l = window->currentLine; l; l = l->next) {
            if (endsParagraph(l)) break;
            if (l == window->tempMarginLine) {
                found = true;
                break;
            }
        }
    }
    if (!found) {
        window->leftMargin = window->permanentLeftMargin;
        window->tempMarginLine = nullptr;
    }
}

}  // namespace meridox

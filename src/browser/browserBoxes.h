// The browser's boxes over its window: typing a name (or a new mask), a
// new directory, and the help with the keys.
#pragma once

#include <string>

#include "browser/browserState.h"

namespace meridox {

// The name box opened by a typed character (the field starts with it), or
// for an empty list (first is 0): a new mask lists again, a name ends the
// browser with it; Esc closes the box (and, for the empty list, ends the
// browser with NoFiles).
void nameBox(BrowserState& state, int first);
// Alt-C: a new directory and mask; one that lists nothing sounds a tone
// and the old listing comes back.
void directoryBox(BrowserState& state);
// F1: the keys and the current order; any key closes it.
void helpBox(const BrowserState& state);

}  // namespace meridox

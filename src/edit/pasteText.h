// A bracketed paste into the current text: typed as it came, line ends as
// new lines, tabs as tabs, in the text's own encoding, with nothing acting
// as a key.
#pragma once

#include <string_view>

namespace meridox {

// utf8 as the terminal sent it. Auto-indent and word wrap stay off and
// insert mode on for the paste (the window's settings are put back
// afterwards), so the text arrives as it was copied. Characters the text
// cannot hold are left out with one beep.
void pasteIntoText(std::string_view utf8);

}  // namespace meridox

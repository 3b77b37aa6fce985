// The directory browser: the files of a directory and mask in a window
// over the screen, listed in detail or as a grid, sorted five ways,
// zoomed, with other directories and masks; a file is chosen with the keys
// or the mouse. Every file-name prompt given a wildcard opens it.
#pragma once

#include <string>
#include <string_view>

#include "browser/browserState.h"

namespace meridox {

struct BrowseResult {
    std::string chosenName;  // the chosen file's full name; empty unless Chosen
    BrowseStatus status = BrowseStatus::Escaped;
};

BrowseResult browseFiles(std::string_view mask);

// The fixed configuration and the toolkit, once at start-up; the file-name
// prompts then open the browser for a mask.
void initBrowser();

}  // namespace meridox

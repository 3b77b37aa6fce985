// The browser's listing: the path and mask it shows, the entries read from
// the directory and their sort order.
#pragma once

#include <string>
#include <string_view>

#include "browser/browserState.h"

namespace meridox {

// The directory and the mask of a name: a name without "/" is a mask in
// the start directory, one ending in "/" (or naming a directory) lists all
// files there, any other is split at its last "/". Relative directories
// are taken from the current directory.
void splitMask(BrowserState& state, std::string_view mask);
// An answer typed in the browser, relative to the directory shown.
std::string resolveAnswer(const BrowserState& state, std::string_view answer);
// The answer asks for a listing rather than naming a file: it holds a
// wildcard, ends in "/" or names a directory.
bool asksForListing(const BrowserState& state, std::string_view answer);

// Reads the files of browsePath + fileMask in the order they come; sets
// outOfMemory and stops when the heap budget holds no more.
void readDirectory(BrowserState& state);
void releaseListing(BrowserState& state);
// Into the order of sortKey (ascending; descending is the backward walk).
void sortEntries(BrowserState& state);

}  // namespace meridox

// The background print engine as the rest of the editor sees it.
#pragma once

namespace meridox {

// A print job is running.
bool printingActive();
// Prints up to maxChars characters of the job (idle slices and waits).
void printSlice(int maxChars);
// Size of a slice in the keyboard waits and the idle pass: 4 characters to
// a printer port, 32 to a file.
int printSliceSize();

}  // namespace meridox

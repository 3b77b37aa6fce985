// The restore-line copy: the current line as it was when the cursor came
// to it, with the block ends that lay on it.
#pragma once

namespace meridox {

void saveLineForRestore();
void restoreLine();

}  // namespace meridox

/*
 * Holds the one block and marker state that the program shares.
 */
#include "core/block.h"

namespace meridox {

BlockState block;

void resetBlockState() { block = BlockState{}; }

}  // namespace meridox

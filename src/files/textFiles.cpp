/*
 * Defines the program's single fileState, whose reset also zeroes the whole transfer buffer.
 */
#include "files/textFiles.h"

namespace meridox {

FileState fileState;

void resetFileState() {
    fileState.transferBuffer.fill(0);
    fileState.lastEditName.clear();
    fileState.lastInsertName.clear();
    fileState.lastBlockName.clear();
}

}  // namespace meridox

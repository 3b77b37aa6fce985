#include "print/printEngine.h"

#include "command/editorState.h"
#include "config/settings.h"

namespace meridox {

// Until print jobs can be started no job ever runs; the loops that give
// the printer its slices already call here.
bool printingActive() { return editor.printing; }

void printSlice(int) {}

int printSliceSize() { return settings.printToFile ? 32 : 4; }

}  // namespace meridox

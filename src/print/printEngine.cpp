#include "print/printEngine.h"

#include "command/editorState.h"
#include "config/settings.h"

// Until print jobs can be started no job ever runs; the loops that give
// the printer its slices already call here.
bool printingActive() { return editor.printing; }

void printSlice(int) {}

int printSliceSize() { return settings.printToFile ? 32 : 4; }

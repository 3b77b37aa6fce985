/*
 * Holds the macro state; a reset releases the counted blocks before their sizes are cleared.
 */
#include "macro/macroSlots.h"

#include "platform/heap.h"

namespace meridox {

MacroState macros;

void resetMacroState() {
    for (uint64_t bytes : macros.descriptionBlock) heapRelease(bytes);
    macros = MacroState{};
}

}  // namespace meridox

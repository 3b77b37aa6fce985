#include "macro/macroSlots.h"

namespace meridox {

MacroState macros;

void resetMacroState() { macros = MacroState{}; }

}  // namespace meridox

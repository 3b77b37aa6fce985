#include "macro/macroSlots.h"

MacroState macros;

void resetMacroState() { macros = MacroState{}; }

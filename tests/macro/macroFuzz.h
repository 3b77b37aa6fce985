// Random macro files and random keys through the macro code of a running
// editor: no crash, no read past an end (the sanitizers watch), and the
// strings keep their rules.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// One input: its first bytes choose the modes, the rest is split into a
// macro file and the keys typed at the slot it chooses. The editor must
// have been started (EditorTest::start) and a folder set for the files.
void fuzzMacroInput(std::span<const uint8_t> data);

// Where the inputs' files are written; made and removed by the caller.
void setFuzzFolder(const std::string& folder);

// Called with the rule an input broke; by default the run aborts.
using FuzzReport = void (*)(const char* rule);
void setFuzzReport(FuzzReport report);

// The random-key soak: a seeded stream of keys drawn from every binding of
// the key table, the menu's letters, text with umlauts and the answers
// prompts want, typed into the whole editor over several windows and
// texts, with the editor's invariants checked after every step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoakResult {
    bool ok = true;
    int64_t keys = 0;                 // key bytes typed
    int steps = 0;                    // steps run (each a key name string)
    int checks = 0;                   // steps after which the invariants were checked (at the main loop)
    int restarts = 0;                 // the editor ended (a quit) and was started again
    std::string broken;               // the first broken invariant
    std::vector<std::string> tokens;  // the steps up to and with the breaking one
};

// The steps a seed gives, as harness key names.
std::vector<std::string> soakSteps(uint32_t seed, int count);
// Runs the steps on a fresh editor; stops at the first broken invariant.
SoakResult runSoak(const std::vector<std::string>& steps);
// The fewest steps (a subsequence) that still break an invariant.
std::vector<std::string> minimiseSoak(std::vector<std::string> steps);
std::string joinedSteps(const std::vector<std::string>& steps);

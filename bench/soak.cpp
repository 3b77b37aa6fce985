// The random-key soak over a million keys: seeds one after another, every
// invariant checked after every step; prints keys, steps, time and breaks
// (with the seed and the fewest steps of each).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/soak/soak.h"

int main(int argc, char** argv) {
    const int64_t wanted = argc > 1 ? std::atoll(argv[1]) : 1000000;
    setenv("COMSPEC", "/bin/false", 1);
    int64_t keys = 0;
    int steps = 0, breaks = 0, checks = 0, restarts = 0;
    uint32_t seed = 1000;
    const auto start = std::chrono::steady_clock::now();
    while (keys < wanted) {
        const SoakResult result = runSoak(soakSteps(seed, 1000));
        keys += result.keys;
        steps += result.steps;
        checks += result.checks;
        restarts += result.restarts;
        if (!result.ok) {
            ++breaks;
            std::printf("seed %u: %s after step %d\nkeys: %s\n", seed, result.broken.c_str(), result.steps,
                        joinedSteps(minimiseSoak(result.tokens)).c_str());
        }
        ++seed;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "soak: %lld keys in %d steps (%u seeds, %d restarts after a quit) in %.1f s, %.0f keys/s; "
        "invariants checked after %d steps at the main loop: %d breaks\n",
        static_cast<long long>(keys), steps, seed - 1000, restarts, seconds, double(keys) / seconds, checks, breaks);
    return 0;
}

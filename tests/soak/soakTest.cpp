// A short seed set of the random-key soak (the million keys run as the
// benchmark bench/soak). A failure names its seed and the fewest steps that
// still break the invariant, ready for Harness::keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/tempDir.h"
#include "tests/soak/soak.h"

TEST(Soak, RandomKeysKeepTheEditorsInvariants) {
    // No shell may start from a menu letter.
    ScopedEnv shell("COMSPEC", "/bin/false");
    // MERIDOX_SOAK_SEEDS runs more (1000 steps each) under the sanitizers.
    const char* more = std::getenv("MERIDOX_SOAK_SEEDS");
    const uint32_t seeds = more ? uint32_t(std::atoi(more)) : 6;
    const int stepsPerSeed = more ? 1000 : 150;
    int steps = 0, checks = 0;
    int64_t keys = 0;
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        const std::vector<std::string> seedSteps = soakSteps(seed, stepsPerSeed);
        const SoakResult result = runSoak(seedSteps);
        steps += result.steps;
        checks += result.checks;
        keys += result.keys;
        if (result.ok) continue;
        const std::vector<std::string> fewest = minimiseSoak(result.tokens);
        ADD_FAILURE() << "seed " << seed << ": " << result.broken << " after step " << result.steps
                      << "\nkeys: " << joinedSteps(fewest);
        return;
    }
    // Most steps end at the main loop, where everything is checked (a seed
    // may leave the editor in a box for long).
    EXPECT_GT(checks, steps / 4);
    std::printf("soak: %lld keys in %d steps, invariants checked after %d\n", static_cast<long long>(keys), steps,
                checks);
}

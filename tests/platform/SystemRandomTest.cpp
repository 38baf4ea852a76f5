// The system-seeded generator factory.
#include "platform/services/SystemRandom.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(SystemRandom, GivenSeedReproducesTheGameGenerator) {
    Pcg32 made = MakeRandom(42);
    Pcg32 direct(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(made.Range(0, 1000), direct.Range(0, 1000));
    }
}

TEST(SystemRandom, SystemSeedsDiffer) {
    // Two 64-bit draws from the system's entropy collide with negligible probability.
    EXPECT_NE(SystemSeed(), SystemSeed());
    EXPECT_NE(MakeRandom().State(), MakeRandom().State());
}

}  // namespace
}  // namespace qm

// The game's generator: its draws match the plain rejection algorithm, draw for draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "puzzle/RandomSource.h"

namespace {

// The draw as first written: threshold by division, remainder by division.
std::uint32_t ReferenceBelow(qm::Pcg32& rng, std::uint32_t bound) {
    if (bound <= 1) {
        return 0;
    }
    const std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const std::uint32_t r = rng.Next();
        if (r >= threshold) {
            return r % bound;
        }
    }
}

TEST(Pcg32, DrawsMatchThePlainAlgorithm) {
    // Bounds around powers of two reject often, so the rejection path is taken too.
    const std::uint32_t bounds[] = {2,  3,    16,          25,          26,         64,
                                    65, 1000, 0x80000000u, 0x80000001u, 0xC0000000u};
    for (std::uint64_t seed : {0ull, 1ull, 2024ull, 0xDEADBEEFull}) {
        qm::Pcg32 fast(seed);
        qm::Pcg32 plain(seed);
        for (int k = 0; k < 3000; ++k) {
            const std::uint32_t bound = bounds[k % std::size(bounds)];
            ASSERT_EQ(fast.Below(bound), ReferenceBelow(plain, bound)) << "seed " << seed;
        }
        EXPECT_EQ(fast.State(), plain.State());
    }
    // Every small bound, where the remainder is taken by multiplication, and the first bounds
    // past them, where it is a division again.
    qm::Pcg32 fast(77);
    qm::Pcg32 plain(77);
    for (std::uint32_t bound = 1; bound <= 300; ++bound) {
        for (int k = 0; k < 2000; ++k) {
            ASSERT_EQ(fast.Below(bound), ReferenceBelow(plain, bound)) << "bound " << bound;
        }
    }
    EXPECT_EQ(fast.State(), plain.State());
}

}  // namespace

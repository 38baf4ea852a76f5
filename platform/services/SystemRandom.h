// Seeds from the system's entropy and the factory for the game's random generator.
#pragma once

#include <cstdint>
#include <optional>

#include "puzzle/RandomSource.h"

namespace qm {

// 64 bits from the system's entropy source; never throws (falls back to the clock, with a log
// line, where no entropy source exists).
std::uint64_t SystemSeed();

// A generator seeded from the given seed (same seed, same game on every back end), or from the
// system when none is given.
Pcg32 MakeRandom(std::optional<std::uint64_t> seed = std::nullopt);

}  // namespace qm

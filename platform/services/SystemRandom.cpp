// System entropy for seeding the game's generator.
#include "platform/services/SystemRandom.h"

#include <chrono>
#include <exception>
#include <random>

#include "platform/Log.h"

namespace qm {

// Makes a 64-bit seed from two std::random_device draws, the first shifted into the upper half, or
// from the steady clock when the device throws. MakeRandom asks for it only when no seed is given;
// a given 0 counts as a seed.
std::uint64_t SystemSeed() {
    try {
        std::random_device device;
        auto high = static_cast<std::uint64_t>(device());
        auto low = static_cast<std::uint64_t>(device());
        return (high << 32) ^ low;
    } catch (const std::exception& e) {
        Log::Warning(std::string("Random: no system entropy (") + e.what() +
                     "), seeding from the clock");
        return static_cast<std::uint64_t>(
                   std::chrono::steady_clock::now().time_since_epoch().count()) ^
               0x9E3779B97F4A7C15ULL;
    }
}

Pcg32 MakeRandom(std::optional<std::uint64_t> seed) {
    return Pcg32(seed ? *seed : SystemSeed());
}

}  // namespace qm

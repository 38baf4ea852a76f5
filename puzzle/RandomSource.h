// Random numbers for the game: the interface the logic draws from, our own generator, and a
// scripted source for tests.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

namespace qm {

// Uniform integers in the half-open range [a, b). The game never seeds it itself.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual int Range(int a, int b) = 0;
};

// PCG32 (XSH-RR) with explicit state. Integer-only, so one seed gives the same sequence with
// every compiler and standard library, the web toolchain's included.
class Pcg32 final : public RandomSource {
  public:
    explicit Pcg32(std::uint64_t seed = 0x853c49e6748fea9bULL,
                   std::uint64_t stream = 0xda3e39cb94b95bdbULL) {
        Seed(seed, stream);
    }

    void Seed(std::uint64_t seed, std::uint64_t stream = 0xda3e39cb94b95bdbULL) {
        state_ = 0;
        inc_ = (stream << 1u) | 1u;
        Next();
        state_ += seed;
        Next();
    }

    std::uint32_t Next() {
        std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + inc_;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // Unbiased: rejects the few values that would make the low end more likely.
    std::uint32_t Below(std::uint32_t bound) {
        if (bound <= 1) {
            return 0;
        }
        if ((bound & (bound - 1)) == 0) {
            // A power of two divides 2^32: nothing is rejected and the remainder is a mask.
            // Most of the game's draws are of this kind (a side, a shuffle of 16 options).
            return Next() & (bound - 1);
        }
        for (;;) {
            std::uint32_t r = Next();
            // The rejection threshold, 2^32 mod bound, is below bound: only an r below bound
            // can fall under it, so its division is paid only then.
            if (r >= bound || r >= (0u - bound) % bound) {
                return Remainder(r, bound);
            }
        }
    }

    int Range(int a, int b) override {
        if (b <= a) {
            return a;
        }
        auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
        return static_cast<int>(static_cast<std::int64_t>(a) + Below(span));
    }

    std::uint64_t State() const { return state_; }

  private:
    // r % bound. For the small bounds the game draws in (a shuffle, a pool of letters) by two
    // multiplications with a factor made ahead, M = ceil(2^64 / bound), which gives the exact
    // remainder of every 32-bit r (Lemire, Kaser and Kurz); a division takes several times as
    // long, and the next draw waits for it.
    static constexpr std::uint32_t kFastBounds = 256;
    static constexpr std::array<std::uint64_t, kFastBounds + 1> MakeFactors() {
        std::array<std::uint64_t, kFastBounds + 1> factors{};
        for (std::uint32_t d = 1; d <= kFastBounds; ++d) {
            factors[d] = ~std::uint64_t{0} / d + 1;
        }
        return factors;
    }
    static std::uint32_t Remainder(std::uint32_t r, std::uint32_t bound) {
        if (bound > kFastBounds) {
            return r % bound;
        }
        static constexpr std::array<std::uint64_t, kFastBounds + 1> kFactors = MakeFactors();
        const std::uint64_t low = kFactors[bound] * r;  // the fraction r / bound, in 64 bits
        // The high 64 bits of low * bound, in 32-bit halves: bound fits 9 bits, so no sum
        // overflows.
        const std::uint64_t high = (low >> 32) * bound + (((low & 0xFFFFFFFFu) * bound) >> 32);
        return static_cast<std::uint32_t>(high >> 32);
    }

    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 1;
};

// Replays the values a test gives, in order; each must lie in the range asked for.
// Running out, or a value outside the range, is a fault of the test and throws.
class ScriptedRandom final : public RandomSource {
  public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<int> values) : values_(values) {}
    void Push(int v) { values_.push_back(v); }
    std::size_t Left() const { return values_.size(); }
    int Range(int a, int b) override {
        if (values_.empty()) {
            throw std::logic_error("ScriptedRandom: no draw left for [" + std::to_string(a) + ", " +
                                   std::to_string(b) + ")");
        }
        int v = values_.front();
        values_.pop_front();
        if (v < a || v >= b) {
            throw std::logic_error("ScriptedRandom: " + std::to_string(v) + " outside [" +
                                   std::to_string(a) + ", " + std::to_string(b) + ")");
        }
        return v;
    }

  private:
    std::deque<int> values_;
};

}  // namespace qm

// Option lists against the plain list-of-strings steps, for alphabets small and large.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/Letters.h"
#include "puzzle/OptionPools.h"
#include "tests/puzzle/PuzzleFixtures.h"

namespace qm {
namespace {

using Lst = std::vector<std::string>;

// The steps as first written: a copy of the alphabet without the letter and its cipher letter,
// each drawn letter put before or after the list, then the list shuffled.
Lst ReferenceOptLst(RandomSource& rng, Lst pool, const std::string& letter,
                    const std::string& cipherLetter, int n) {
    auto draw = [&](int a, int b) { return b <= a ? a : rng.Range(a, b); };
    for (const std::string& drop : {letter, cipherLetter}) {
        for (std::size_t k = 0; k < pool.size(); ++k) {
            if (pool[k] == ToLowerAscii(drop)) {
                pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            }
        }
    }
    Lst out{letter};
    for (int k = 0; k < n - 1 && !pool.empty(); ++k) {
        const int p = draw(0, static_cast<int>(pool.size()));
        if (draw(0, 2) == 1) {
            out.insert(out.begin(), pool[static_cast<std::size_t>(p)]);
        } else {
            out.push_back(pool[static_cast<std::size_t>(p)]);
        }
        pool.erase(pool.begin() + p);
    }
    const int count = static_cast<int>(out.size());
    for (int i = 0; static_cast<float>(count) * 0.7f > static_cast<float>(i); ++i) {
        const int a = draw(0, count);
        const int b = draw(0, count);
        std::swap(out[static_cast<std::size_t>(a)], out[static_cast<std::size_t>(b)]);
    }
    return out;
}

Lst Alphabet(int size) {
    Lst out;
    for (int k = 0; k < size; ++k) {
        out.push_back(k < 26 ? std::string(1, static_cast<char>('a' + k))
                             : "x" + std::to_string(k));  // past z: longer letters
    }
    return out;
}

TEST(GetOptLst, MatchesTheListStepsDrawForDraw) {
    // Sizes on both sides of the small pool's 32 and of its eight-letter words.
    for (int size : {1, 3, 8, 9, 26, 32, 33, 40, 70}) {
        const Lst alphabet = Alphabet(size);
        for (int n : {0, 1, 2, 16, 40}) {
            for (std::uint64_t seed : {1ull, 2ull, 99ull}) {
                Pcg32 rng(seed);
                Pcg32 same(seed);
                test::TestPuzzle p(&rng);
                // The letter upper-cased (it is dropped lower-cased) and a cipher letter from the
                // end of the alphabet, so drops from the last word are covered.
                const std::string letter = size > 1 ? "B" : "a";
                const std::string cipher = alphabet.back();
                EXPECT_EQ(p.GetOptLst(alphabet, letter, cipher, n),
                          ReferenceOptLst(same, alphabet, letter, cipher, n))
                    << "alphabet of " << size << ", " << n << " options, seed " << seed;
                EXPECT_EQ(rng.State(), same.State());
            }
        }
    }
}

// Every pool the lists can be drawn from takes the k-th position left, as a list would.
template <typename Pool>
void TakesAsAListWould(std::size_t maxSize) {
    Pcg32 rng(3);
    for (std::size_t size = 1; size <= maxSize; ++size) {
        for (int round = 0; round < 20; ++round) {
            Pool pool(size);
            std::vector<int> left(size);
            for (std::size_t k = 0; k < size; ++k) {
                left[k] = static_cast<int>(k);
            }
            while (!left.empty()) {
                const auto k =
                    static_cast<std::size_t>(rng.Range(0, static_cast<int>(left.size())));
                if (rng.Range(0, 4) == 0) {  // taken out unseen, as the letter and its cipher are
                    pool.RemoveAt(k);
                } else {
                    ASSERT_EQ(pool.Take(k), left[k]) << "size " << size;
                }
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
    }
}

TEST(OptionPools, TakeTheKthPositionLeft) {
    TakesAsAListWould<MaskPool>(MaskPool::kMax);
#if defined(__SSE2__)
    TakesAsAListWould<VectorPool>(VectorPool::kMax);
#endif
    TakesAsAListWould<LargePool>(70);
}

}  // namespace
}  // namespace qm

// The shuffle and the cipher alphabet: swap counts, draw order and the repair of fixed points.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PuzzleFixtures.h"

namespace qm {
namespace {

using Lst = std::vector<std::string>;

TEST(MessLst, SwapCountIsSinglePrecisionCeiling) {
    struct Case {
        int n;
        float r;
        int swaps;
    };
    // 26 * 0.7f and 16 * 0.7f fall just below 18.2 and 11.2; 10 * 0.7f is exactly 7 in float.
    const Case cases[] = {
        {26, 0.7f, 19}, {16, 0.7f, 12}, {10, 0.7f, 7}, {1, 0.7f, 1}, {0, 0.7f, 0}};
    for (const Case& c : cases) {
        ScriptedRandom rng;
        for (int k = 0; k < 2 * c.swaps; ++k) {
            rng.Push(0);
        }
        test::TestPuzzle p(&rng);
        Lst lst(static_cast<std::size_t>(c.n), "x");
        p.MessLst(lst, c.r);
        EXPECT_EQ(rng.Left(), 0u) << c.n;
    }
}

TEST(MessLst, DrawsAThenBPerSwap) {
    // Two swaps on three letters: (0, 2) then (2, 1).
    ScriptedRandom rng{0, 2, 2, 1, 1, 1, 0, 0};
    test::TestPuzzle p(&rng);
    Lst lst{"a", "b", "c"};
    p.MessLst(lst, 1.0f);  // 3 swaps; the third is (1, 1)
    EXPECT_EQ(rng.Left(), 2u);
    EXPECT_EQ(lst, (Lst{"c", "a", "b"}));
}

TEST(CipherSearch, FindNextSameAndPartner) {
    test::TestPuzzle p;
    const Lst plain{"a", "b", "c", "d"};
    const Lst mixed{"b", "a", "c", "d"};
    EXPECT_EQ(p.FindNextSame(mixed, plain, 0), 2);
    EXPECT_EQ(p.FindNextSame(mixed, plain, 3), 3);
    EXPECT_EQ(p.FindNextSame(mixed, plain, 4), -1);
    EXPECT_EQ(p.FindNextSame(mixed, plain, 9), -1);
    // Not a fixed point, and its plain letter is not the one being moved.
    EXPECT_EQ(p.FindRightPosForSwap(mixed, plain, "c"), 0);
    EXPECT_EQ(p.FindRightPosForSwap(mixed, plain, "a"), 1);
    EXPECT_EQ(p.FindRightPosForSwap(plain, plain, "a"), -1);
}

// Scripts the alphabet's 19 swaps so that the shuffle leaves exactly the given fixed points:
// the other positions are exchanged in pairs (a three-cycle first when their count is odd).
ScriptedRandom ShuffleLeaving(const std::set<int>& fixed, Lst& shuffled) {
    Lst lst;
    for (char ch = 'a'; ch <= 'z'; ++ch) {
        lst.emplace_back(1, ch);
    }
    std::vector<int> moved;
    for (int k = 0; k < 26; ++k) {
        if (!fixed.contains(k)) {
            moved.push_back(k);
        }
    }
    std::vector<std::pair<int, int>> swaps;
    std::size_t k = 0;
    if (moved.size() % 2 == 1) {
        swaps.push_back({moved[0], moved[1]});
        swaps.push_back({moved[1], moved[2]});
        k = 3;
    }
    for (; k + 1 < moved.size(); k += 2) {
        swaps.push_back({moved[k], moved[k + 1]});
    }
    while (swaps.size() < 19) {
        swaps.push_back({0, 0});
    }
    ScriptedRandom rng;
    for (auto [a, b] : swaps) {
        rng.Push(a);
        rng.Push(b);
        std::swap(lst[static_cast<std::size_t>(a)], lst[static_cast<std::size_t>(b)]);
    }
    shuffled = lst;
    return rng;
}

TEST(MakeCipherAlphabet, RepairsFixedPointsInOrder) {
    struct Case {
        std::set<int> fixed;
        std::vector<std::pair<int, int>> repairs;  // exchanges expected after the shuffle
    };
    std::vector<std::pair<int, int>> pairs;
    for (int k = 0; k < 26; k += 2) {
        pairs.push_back({k, k + 1});
    }
    std::set<int> all;
    for (int k = 0; k < 26; ++k) {
        all.insert(k);
    }
    const Case cases[] = {
        {{}, {}},           {all, pairs},  // the shuffle left the alphabet in order
        {{7}, {{7, 0}}},    {{0}, {{0, 1}}}, {{25}, {{25, 0}}}, {{2, 5, 9}, {{2, 5}, {9, 0}}},
        {{3, 4}, {{3, 4}}},
    };
    for (const Case& c : cases) {
        Lst shuffled;
        ScriptedRandom rng = ShuffleLeaving(c.fixed, shuffled);
        test::TestPuzzle p(&rng);
        for (auto [a, b] : c.repairs) {
            std::swap(shuffled[static_cast<std::size_t>(a)], shuffled[static_cast<std::size_t>(b)]);
        }
        EXPECT_EQ(p.MakeCipherAlphabet(p.alphabet), shuffled) << c.fixed.size();
        EXPECT_EQ(rng.Left(), 0u);
    }
}

TEST(MakeCipherAlphabet, AlwaysADerangement) {
    Pcg32 rng(12345);
    test::TestPuzzle p(&rng);
    std::set<Lst> seen;
    for (int run = 0; run < 2000; ++run) {
        Lst cipher = p.MakeCipherAlphabet(p.alphabet);
        ASSERT_EQ(cipher.size(), 26u);
        for (std::size_t k = 0; k < 26; ++k) {
            ASSERT_NE(cipher[k], p.alphabet[k]) << run;
        }
        Lst sorted = cipher;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, p.alphabet);
        seen.insert(cipher);
    }
    // Successive starts of a level generally give new substitutions.
    EXPECT_GT(seen.size(), 1990u);
}

TEST(MakeCipherAlphabet, WithoutRandomSourceStillNoLetterForItself) {
    test::TestPuzzle p;  // every draw is 0: the shuffle leaves the alphabet in order
    Lst cipher = p.MakeCipherAlphabet(p.alphabet);
    EXPECT_EQ(cipher[0], "b");
    EXPECT_EQ(cipher[1], "a");
    EXPECT_EQ(cipher[25], "y");
}

}  // namespace
}  // namespace qm

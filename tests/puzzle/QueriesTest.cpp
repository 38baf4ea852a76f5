// State queries over the grid as play fills, hints and clears it.
#include <gtest/gtest.h>

#include "PuzzleFixtures.h"

namespace qm {
namespace {

// Sets every blank of one letter at once. The match is exact, so the case must be the grid's.
// Shown letters and spaces stay untouched, while a cell in any other state is overwritten, so a
// later call can clear an earlier fill.
void FillLetter(CGPuzzle& p, const std::string& letter, const std::string& with, int state) {
    for (auto& row : p.letterInfoLst) {
        for (LetterInfo& cell : row) {
            if (cell.letter == letter && cell.bitInfo != Show && cell.bitInfo != Space) {
                cell.fillingLetter = with;
                cell.bitInfo = state;
            }
        }
    }
}

// Pairs compare and print in EXPECT_EQ without INDEX needing operators of its own.
std::vector<std::pair<int, int>> Positions(const std::vector<INDEX>& lst) {
    std::vector<std::pair<int, int>> out;
    for (const INDEX& x : lst) {
        out.push_back({x.i, x.j});
    }
    return out;
}

TEST(Queries, ThroughAPlay) {
    Pcg32 rng(9);
    test::TestPuzzle p(&rng);
    ASSERT_TRUE(p.Build(test::kKindLevel));

    // Just built: every start-state-0 letter is an empty blank, in reading order.
    EXPECT_EQ(p.CountUnFilled(), 9);
    EXPECT_EQ(Positions(p.GetLstOfUnFilled()),
              (std::vector<std::pair<int, int>>{
                  {0, 1}, {0, 3}, {0, 4}, {0, 6}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 5}}));
    EXPECT_EQ(p.CountFilledWrong(), 0);
    // True with nine blanks still open: only wrong fills count against it, not missing ones.
    EXPECT_TRUE(p.IsAllRight());

    FillLetter(p, "a", "o", FilledByPlayer);  // wrong, two cells
    EXPECT_EQ(p.CountUnFilled(), 7);
    EXPECT_EQ(p.CountFilledWrong(), 2);
    EXPECT_FALSE(p.IsAllRight());

    FillLetter(p, "e", "E", FilledByPlayer);  // right up to case
    // The text stays empty, so only the changed state takes this cell out of the unfilled count: 7
    // less e and k gives 5.
    FillLetter(p, "k", "", RevealedByHint);   // a hint: neither empty nor wrong
    EXPECT_EQ(p.CountUnFilled(), 5);
    EXPECT_EQ(p.CountFilledWrong(), 2);

    // Needs both the empty text and Hide to count as unfilled again, so 5 goes back to 7.
    FillLetter(p, "a", "", Hide);  // clearing the wrong fill
    EXPECT_EQ(p.CountUnFilled(), 7);
    EXPECT_EQ(p.CountFilledWrong(), 0);
    EXPECT_TRUE(p.IsAllRight());

    // The letters still open: a covers two cells and the others one each, 7 in all.
    for (const char* l : {"a", "i", "d", "l", "w", "s"}) {
        FillLetter(p, l, l, FilledByPlayer);
    }
    EXPECT_EQ(p.CountUnFilled(), 0);
    EXPECT_TRUE(p.GetLstOfUnFilled().empty());
    EXPECT_TRUE(p.IsAllRight());
}

TEST(Queries, VisitOnlyRowsBelowMaxRow) {
    Pcg32 rng(9);
    test::TestPuzzle p(&rng);
    ASSERT_TRUE(p.Build(test::kKindLevel));
    // Leaves only the first row, "Be kind,", with its blanks e, k, i and d.
    p.MAX_ROW = 1;
    EXPECT_EQ(p.CountUnFilled(), 4);
    p.MAX_ROW = 40;  // more than the grid holds
    EXPECT_EQ(p.CountUnFilled(), 9);
    p.MAX_ROW = -1;
    EXPECT_EQ(p.CountUnFilled(), 0);
}

TEST(Queries, ClearNeedsASelectedBlank) {
    struct Case {
        INDEX at;
        bool want;
    };
    // Both indices must be non-negative. No grid is built here, so {4, 7} passes on its signs
    // alone.
    const Case cases[] = {
        {{-1, -1}, false}, {{0, 0}, true}, {{2, -1}, false}, {{-1, 3}, false}, {{4, 7}, true}};
    test::TestPuzzle p;
    EXPECT_FALSE(p.IsEnoughConditionToClear());
    for (const Case& c : cases) {
        p.lastIndex = c.at;
        EXPECT_EQ(p.IsEnoughConditionToClear(), c.want) << c.at.i << "," << c.at.j;
    }
}

}  // namespace
}  // namespace qm

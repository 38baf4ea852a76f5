// The letter grid: cells of the worked level, option lists and their sharing, odd word codes.
#include <gtest/gtest.h>

#include <set>

#include "PuzzleFixtures.h"
#include "puzzle/Letters.h"

namespace qm {
namespace {

using Lst = std::vector<std::string>;

// Wanted letter and state of one cell. Its place in the nested table gives the row and column, so
// those two are not stored here.
struct CellWant {
    std::string letter;
    int bitInfo;
};

// The quote has 16 characters, too many for a width of 14, so the row breaks between words: "Be
// kind," fills 8 cells and "always." 7. The space at the break gets no cell, which is why row 0
// ends with the comma.
TEST(GetLetterInfo, WorkedLevelAtWidth14) {
    Pcg32 rng(7);
    test::TestPuzzle p(&rng);
    ASSERT_TRUE(p.Build(test::kKindLevel));
    EXPECT_EQ(p.MAX_ROW, 2);
    // Asserted rather than expected, because the loop below indexes the grid by the rows of the
    // table.
    ASSERT_EQ(p.letterInfoLst.size(), 2u);
    const std::vector<std::vector<CellWant>> want = {
        {{"B", Show},
         {"e", Hide},
         {" ", Space},
         {"k", Hide},
         {"i", Hide},
         {"n", Show},
         {"d", Hide},
         {",", Show}},
        {{"a", Hide}, {"l", Hide}, {"w", Hide}, {"a", Hide}, {"y", Show}, {"s", Hide}, {".", Show}},
    };
    for (std::size_t r = 0; r < want.size(); ++r) {
        ASSERT_EQ(p.letterInfoLst[r].size(), want[r].size()) << r;
        for (std::size_t c = 0; c < want[r].size(); ++c) {
            const LetterInfo& cell = p.letterInfoLst[r][c];
            SCOPED_TRACE("cell " + std::to_string(r) + "," + std::to_string(c));
            EXPECT_EQ(cell.i, static_cast<int>(r));
            EXPECT_EQ(cell.j, static_cast<int>(c));
            EXPECT_EQ(cell.letter, want[r][c].letter);
            EXPECT_EQ(cell.bitInfo, want[r][c].bitInfo);
            EXPECT_EQ(cell.inst, 0u);
            const bool isLetter = p.IsInArr(p.alphabet, cell.letter);
            // Spaces are tested first. A space is not in the alphabet either, so it would
            // otherwise fall into the punctuation branch, which wants the cell filled with its own
            // character and not with "-".
            if (cell.bitInfo == Space) {
                EXPECT_EQ(cell.cipherLetter, "");
                EXPECT_EQ(cell.fillingLetter, "-");
            } else if (isLetter) {
                EXPECT_EQ(cell.cipherLetter, p.FindCipherLetter(cell.letter));
                // A letter must not be enciphered as itself. The cell's letter is lowered first so
                // that the capital "B" is held against "b".
                EXPECT_NE(cell.cipherLetter, ToLowerAscii(cell.letter));
                EXPECT_EQ(cell.fillingLetter, "");
            } else {
                EXPECT_EQ(cell.cipherLetter, "");
                EXPECT_EQ(cell.fillingLetter, cell.letter);
            }
            // Only blanks carry options; shown letters, punctuation and spaces have a null list.
            EXPECT_EQ(cell.optLst != nullptr, cell.bitInfo == Hide);
        }
    }
    // Both blanks of "a" hold the one list.
    EXPECT_EQ(p.letterInfoLst[1][0].optLst, p.letterInfoLst[1][3].optLst);
    EXPECT_NE(p.letterInfoLst[1][0].optLst, p.letterInfoLst[1][1].optLst);
}

// The lists are drawn at random, so the rules are checked over 200 seeds: 16 options, no letter
// twice, the right answer present and the cell's cipher letter absent.
TEST(GetLetterInfo, OptionListsAreSoundForManySeeds) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Pcg32 rng(seed);
        test::TestPuzzle p(&rng);
        ASSERT_TRUE(p.Build(test::kKindLevel));
        for (const auto& row : p.letterInfoLst) {
            for (const LetterInfo& cell : row) {
                if (!cell.optLst) {
                    continue;
                }
                const Lst& opts = *cell.optLst;
                ASSERT_EQ(opts.size(), 16u);
                std::set<std::string> lower;
                for (const std::string& o : opts) {
                    // Lowering before the insert makes "A" and "a" count as one letter, so a
                    // repeat in either case leaves the set with fewer than 16 entries.
                    lower.insert(ToLowerAscii(o));
                }
                EXPECT_EQ(lower.size(), 16u) << "a letter twice, seed " << seed;
                EXPECT_TRUE(lower.contains(ToLowerAscii(cell.letter)));
                EXPECT_FALSE(lower.contains(cell.cipherLetter)) << "seed " << seed;
            }
        }
    }
}

// In "An ant" the cells are A, n, space, a, n, t, so column 0 is the capital and column 3 the
// small letter, both blanks.
TEST(GetLetterInfo, LettersOfBothCasesShareTheFirstList) {
    Pcg32 rng(3);
    test::TestPuzzle p(&rng);
    ASSERT_TRUE(p.Build("T\nA\nAn ant\n\nA_0_n_1/a_0_n_1_t_0"));
    const LetterInfo& upper = p.letterInfoLst[0][0];
    const LetterInfo& lower = p.letterInfoLst[0][3];
    ASSERT_EQ(lower.letter, "a");
    EXPECT_EQ(upper.optLst, lower.optLst);
    EXPECT_EQ(upper.cipherLetter, lower.cipherLetter);
    const Lst& opts = *upper.optLst;
    // The capital comes first and its list is reused, so the options offer "A" even at the blank
    // of the small "a".
    EXPECT_EQ(std::count(opts.begin(), opts.end(), "A"), 1);
    EXPECT_EQ(std::count(opts.begin(), opts.end(), "a"), 0);
}

TEST(GetLetterInfo, RebuildKeepsLayoutButDrawsNewOptions) {
    Pcg32 rng(11);
    test::TestPuzzle p(&rng);
    ASSERT_TRUE(p.Build(test::kKindLevel));
    LetterGrid first = p.letterInfoLst;
    LetterGrid second;
    int rows = 0;
    // Only the grid is built again, from the same generator further along its sequence. The cipher
    // alphabet stays as Build left it, so cipher letters must match while options are drawn anew.
    p.GetLetterInfo(second, *ParseLevelText(test::kKindLevel), rows, 14);
    ASSERT_EQ(rows, 2);
    int differing = 0;
    for (std::size_t r = 0; r < first.size(); ++r) {
        ASSERT_EQ(first[r].size(), second[r].size());
        for (std::size_t c = 0; c < first[r].size(); ++c) {
            EXPECT_EQ(first[r][c].letter, second[r][c].letter);
            EXPECT_EQ(first[r][c].cipherLetter, second[r][c].cipherLetter);
            EXPECT_EQ(first[r][c].bitInfo, second[r][c].bitInfo);
            // The null test comes first because only blanks have a list to dereference. The lists
            // are compared by content, since handles of two separate builds would not show whether
            // the options differ.
            if (first[r][c].optLst && *first[r][c].optLst != *second[r][c].optLst) {
                ++differing;
            }
        }
    }
    EXPECT_GT(differing, 0);
}

// Each letter takes two numbers, its index in the shrinking pool and a side: 1 puts it in front, 0
// at the back. Starting from "e", (0,1) gives a e, (0,0) gives a e b, and (21,1) takes z, the last
// of the 22 left, giving z a e b.
TEST(GetOptLst, DrawsPositionThenSidePerLetter) {
    // Pool without e and q: a b c d f g h i j k l m n o p r s t u v w x y z.
    ScriptedRandom rng{0, 1, 0, 0, 21, 1};
    // Twelve more draws of index 0, side 0 append c, d, f and so on up to o, which makes 16
    // letters with the "e".
    for (int k = 0; k < 12; ++k) {
        rng.Push(0);
        rng.Push(0);
    }
    // The shuffle's 12 swaps: only the first moves anything.
    rng.Push(0);
    // Swaps places 0 and 15, so the leading z and the trailing o change ends. The remaining eleven
    // swap place 0 with itself.
    rng.Push(15);
    for (int k = 0; k < 11; ++k) {
        rng.Push(0);
        rng.Push(0);
    }
    test::TestPuzzle p(&rng);
    const Lst got = p.GetOptLst(p.alphabet, "e", "q", 16);
    EXPECT_EQ(
        got, (Lst{"o", "a", "e", "b", "c", "d", "f", "g", "h", "i", "j", "k", "l", "m", "n", "z"}));
    // The script holds 54 numbers, 30 for the 15 letters and 24 for the 12 swaps. One left over
    // would mean that the order or count of draws has changed.
    EXPECT_EQ(rng.Left(), 0u);
}

TEST(GetOptLst, ShortPoolEndsTheDrawsEarly) {
    Pcg32 rng(5);
    test::TestPuzzle p(&rng);
    // Without "a" and "b" the pool holds just "c", so the result is the answer and one other
    // letter, however many are asked for.
    EXPECT_EQ(p.GetOptLst({"a", "b", "c"}, "a", "b", 16).size(), 2u);
    // The answer is put in before any draw, so even a count of 0 returns it.
    EXPECT_EQ(p.GetOptLst(p.alphabet, "a", "b", 0).size(), 1u);
}

// Word codes that follow the format however oddly, and ones a faulty file could hold; the
// builder must give the described cells for the first and never read out of range on the rest.
TEST(GetLetterInfo, OddAndFaultyCodes) {
    struct Case {
        std::string content, codes;
        std::vector<std::string> cells;  // letter and state of each cell of row 0, "l:s"
    };
    // Spaces come from the words and letters from the codes. "a  b" splits into "a", an empty word
    // and "b"; the empty one adds no letters but keeps its space, hence two in a row. "Go on" with
    // one code still gets the space before the second word.
    const Case cases[] = {
        {"Go", "G_1_o_0_", {"G:1", "o:0"}},
        {"Go", "G_1_o_0", {"G:1", "o:0"}},
        {"a  b", "a_0//b_1", {"a:0", " :2", " :2", "b:1"}},
        {"Go on", "G_1_o_0", {"G:1", "o:0", " :2"}},              // missing code: no cells
        {"Go", "G_1_o", {"G:1", "o:1"}},                          // no state: shown
        {"Go", "G_x_o_0", {"G:1", "o:0"}},                        // unreadable state: shown
        {"Go", "G_1_o_0_q_0_z_0", {"G:1", "o:0", "q:0", "z:0"}},  // more pairs than letters
        {"Go", "", {}},
        {"!", "!_0", {"!:0"}},  // a blank with no cipher letter still gets options
    };
    for (const Case& c : cases) {
        Pcg32 rng(1);
        test::TestPuzzle p(&rng);
        // Build is not called here, so the cipher alphabet has to be set before the grid is made.
        p.cipherAlphabet = p.MakeCipherAlphabet(p.alphabet);
        // The record is put together by hand because FindLevelFault would report several of these
        // codes, such as the one without a state.
        LevelInfo info{"t", "a", c.content, BreakStr(c.content, ' '), BreakStr(c.codes, '/')};
        LetterGrid grid;
        int rows = 0;
        p.GetLetterInfo(grid, info, rows, 14);
        // Holds for the empty code too: it yields one row without cells, so grid[0] exists in all
        // the cases.
        ASSERT_EQ(rows, 1);
        std::vector<std::string> got;
        for (const LetterInfo& cell : grid[0]) {
            got.push_back(cell.letter + ":" + std::to_string(cell.bitInfo));
            if (cell.bitInfo == Hide) {
                EXPECT_EQ(cell.optLst->size(), 16u);
            }
        }
        EXPECT_EQ(got, c.cells) << c.content << " | " << c.codes;
    }
}

}  // namespace
}  // namespace qm

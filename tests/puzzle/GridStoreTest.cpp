// The grid's own storage: cell texts held in place or on the heap, option lists shared by
// handles and turned into strings on first use, the grid's one allocation copied, cleared and
// reused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/puzzle/PuzzleFixtures.h"

namespace qm {
namespace {

// Texts on both sides of the 14 bytes held in place, and the ways the board uses them.
TEST(CellText, ReadsAsTheStringItHolds) {
    for (const std::string& text :
         {std::string(), std::string("a"), std::string("\xC3\xA9"), std::string(14, 'x'),
          std::string(15, 'y'), std::string(200, 'z')}) {
        SCOPED_TRACE(text.size());
        const CellText t(text);
        EXPECT_EQ(t.size(), text.size());
        EXPECT_EQ(t.empty(), text.empty());
        EXPECT_EQ(std::string_view(t), text);
        EXPECT_EQ(std::string(t.c_str()), text);  // terminated
        EXPECT_TRUE(t == text);
        EXPECT_TRUE(text == t);
        EXPECT_FALSE(t != text.c_str());
        EXPECT_EQ("<" + t + ">", "<" + text + ">");
        std::ostringstream out;
        out << t;
        EXPECT_EQ(out.str(), text);

        CellText copy = t;
        CellText moved = std::move(copy);
        EXPECT_EQ(moved, t);
        EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from text is empty
        CellText assigned("something else, long enough for the heap");
        assigned = t;
        EXPECT_EQ(assigned, text);
        assigned = assigned.view();  // from its own bytes
        EXPECT_EQ(assigned, text);
        const std::string back = assigned;
        EXPECT_EQ(back, text);
    }
}

TEST(CellText, AssignsFromWhatTheBoardFillsWith) {
    CellText t;
    t = std::string("b");
    EXPECT_EQ(t, "b");
    t = 'c';
    EXPECT_EQ(t, "c");
    t = std::string(30, 'd');
    EXPECT_EQ(t.size(), 30u);
    t = 'e';  // from the heap back into place
    EXPECT_EQ(t, "e");
    t = "";
    EXPECT_TRUE(t.empty());
    EXPECT_TRUE(CellText::Of('-') == "-");
    EXPECT_TRUE(CellText::Of(std::string_view()).empty());
}

// A grid built the way the board builds it, with a blank whose letter repeats.
struct Built {
    Pcg32 rng{21};
    test::TestPuzzle p{&rng};
    Built() { EXPECT_TRUE(p.Build(test::kKindLevel)); }
    // The blanks of "a": row 1, columns 0 and 3.
    LetterInfo& A0() { return p.letterInfoLst[1][0]; }
    LetterInfo& A3() { return p.letterInfoLst[1][3]; }
};

TEST(OptionList, BuiltOnceOnFirstUseAndSharedByIdentity) {
    Built b;
    const OptionList& list = b.A0().optLst;
    ASSERT_TRUE(list);
    EXPECT_EQ(list.size(), 16u);
    const std::vector<std::string>* strings = list.get();
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->size(), 16u);
    EXPECT_EQ(b.A3().optLst.get(), strings);  // the same list, the same strings
    EXPECT_EQ(list.get(), strings);           // not built again
    EXPECT_EQ(b.A0().optLst, b.A3().optLst);
    EXPECT_NE(b.A0().optLst, b.p.letterInfoLst[1][1].optLst);
    EXPECT_EQ(std::count(strings->begin(), strings->end(), "a"), 1);

    const OptionList none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_TRUE(none == nullptr);
}

TEST(LetterGrid, CopiesAreDeepAndListsOutliveTheirGrid) {
    Built b;
    LetterGrid copy = b.p.letterInfoLst;
    LetterInfo cell = b.A0();
    const std::vector<std::string> options = *b.A0().optLst;
    ASSERT_EQ(copy.size(), b.p.letterInfoLst.size());

    copy[1][0].fillingLetter = "o";
    copy[1][0].bitInfo = FilledByPlayer;
    EXPECT_EQ(b.A0().fillingLetter, "");
    EXPECT_EQ(b.A0().bitInfo, Hide);
    EXPECT_EQ(copy[1][0].optLst, copy[1][3].optLst);  // still shared, within the copy too

    // The original goes; the copy, the loose cell and their lists stay whole.
    b.p.letterInfoLst.clear();
    b.p.letterInfoLst = LetterGrid();
    EXPECT_EQ(*copy[1][3].optLst, options);
    EXPECT_EQ(*cell.optLst, options);
    EXPECT_EQ(copy[0][0].letter, "B");
    EXPECT_EQ(copy[1].back().letter, ".");
}

TEST(LetterGrid, ClearedAndRebuiltAsTheBoardFitsRows) {
    // A rebuild into a cleared grid reuses its room; it must give what a new grid gets from
    // the same draws, at every width the board tries.
    const std::string level =
        "T\nA\nSome words are longer than others, and rows break between them.\n\n" + [] {
            std::string codes;
            for (const char* word : {"Some", "words", "are", "longer", "than", "others,", "and",
                                     "rows", "break", "between", "them."}) {
                if (!codes.empty()) {
                    codes += '/';
                }
                for (const char* ch = word; *ch != '\0'; ++ch) {
                    codes += std::string(ch == word ? "" : "_") + *ch + "_" +
                             (((ch - word) % 2) ? "1" : "0");
                }
            }
            return codes;
        }();
    Pcg32 reused(5);
    Pcg32 fresh(5);
    test::TestPuzzle a(&reused);
    test::TestPuzzle b(&fresh);
    ASSERT_TRUE(a.Build(level, 10));
    ASSERT_TRUE(b.Build(level, 10));
    const LevelInfo info = *ParseLevelText(level);
    for (int width = 9; width < 20; ++width) {
        a.letterInfoLst.clear();
        a.GetLetterInfo(a.letterInfoLst, info, a.MAX_ROW, width);
        LetterGrid grid;
        int rows = 0;
        b.GetLetterInfo(grid, info, rows, width);
        ASSERT_EQ(a.MAX_ROW, rows);
        ASSERT_EQ(a.letterInfoLst.size(), grid.size());
        for (std::size_t r = 0; r < grid.size(); ++r) {
            ASSERT_EQ(a.letterInfoLst[r].size(), grid[r].size()) << width;
            for (std::size_t c = 0; c < grid[r].size(); ++c) {
                const LetterInfo& x = a.letterInfoLst[r][c];
                const LetterInfo& y = grid[r][c];
                EXPECT_EQ(x.letter, y.letter);
                EXPECT_EQ(x.cipherLetter, y.cipherLetter);
                EXPECT_EQ(x.bitInfo, y.bitInfo);
                EXPECT_EQ(x.optLst == nullptr, y.optLst == nullptr);
                if (x.optLst) {
                    EXPECT_EQ(*x.optLst, *y.optLst);
                }
            }
        }
    }
    EXPECT_EQ(reused.State(), fresh.State());
}

}  // namespace
}  // namespace qm

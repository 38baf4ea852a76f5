// Line breaking of the quotation into rows of words and spaces.
#include <gtest/gtest.h>

#include "PuzzleFixtures.h"

namespace qm {
namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

TEST(DeliverStrs, BreaksAtTheRowWidth) {
    struct Case {
        std::string content;
        int width;
        Rows want;
    };
    const Case cases[] = {
        {"Be kind, always.", 14, {{"Be", " ", "kind,"}, {"always."}}},
        {"Be kind, always.", 16, {{"Be", " ", "kind,", " ", "always."}}},
        {"abcd efg h", 8, {{"abcd", " ", "efg"}, {"h"}}},
        {"abcd efg h", 10, {{"abcd", " ", "efg", " ", "h"}}},
        // A row that hits the width closes at once even when the next word is short.
        {"ab cd e", 5, {{"ab", " ", "cd"}, {"e"}}},
        {"", 14, {{""}}},
        {"a  b", 14, {{"a", " ", "", " ", "b"}}},
        {"abcdefghijklmn", 14, {{"abcdefghijklmn"}}},
        {"abcdefghijklmn xy", 14, {{"abcdefghijklmn"}, {"xy"}}},
        // Lengths in UTF-16 units: the accented letter counts once.
        {"caf\xC3\xA9 ok", 7, {{"caf\xC3\xA9", " ", "ok"}}},
    };
    for (const Case& c : cases) {
        test::TestPuzzle p;
        EXPECT_EQ(p.DeliverStrs(c.content, c.width), c.want) << c.content << " @" << c.width;
        EXPECT_TRUE(p.log.empty());
    }
}

TEST(DeliverStrs, WordWiderThanTheRowGivesEmptyRowsAndOneLine) {
    test::TestPuzzle p;
    Rows rows = p.DeliverStrs("ok abcdefghijklmno yes", 14);
    ASSERT_GT(rows.size(), 900u);
    EXPECT_EQ(rows[0], (Row{"ok"}));
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_TRUE(rows[r].empty()) << r;
    }
    ASSERT_EQ(p.log.size(), 1u);
    EXPECT_EQ(p.log[0], "Abnormal !!! - 3");
}

TEST(CopyPartOfLst, InsertsSpacesBetween) {
    test::TestPuzzle p;
    const Row words{"a", "b", "c"};
    EXPECT_EQ(p.CopyPartOfLst(words, 0, 3), (Row{"a", " ", "b", " ", "c"}));
    EXPECT_EQ(p.CopyPartOfLst(words, 1, 2), (Row{"b"}));
    EXPECT_EQ(p.CopyPartOfLst(words, 2, 2), Row{});
    EXPECT_EQ(p.CopyPartOfLst(words, 2, 1), Row{});
    EXPECT_EQ(p.CopyPartOfLst(words, -1, 9), (Row{"a", " ", "b", " ", "c"}));
}

}  // namespace
}  // namespace qm

// The level file reader, the validator and the refusal of files no grid can be built from.
#include <gtest/gtest.h>

#include <stdexcept>

#include "PuzzleFixtures.h"
#include "puzzle/LevelInfo.h"

namespace qm {
namespace {

using Pieces = std::vector<std::string>;

// A string with n separators gives n + 1 pieces, empty ones included: " a  b " has four spaces and
// gives five. Words and codes are paired by position, so dropping an empty piece would shift the
// pairs after it.
TEST(BreakStr, KeepsEveryPiece) {
    struct Case {
        std::string str;
        char c;
        Pieces want;
    };
    const Case cases[] = {
        {"", ' ', {""}},
        {"a", ' ', {"a"}},
        {"Be kind, always.", ' ', {"Be", "kind,", "always."}},
        {" a  b ", ' ', {"", "a", "", "b", ""}},
        {"x_0/", '/', {"x_0", ""}},
        {"//", '/', {"", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BreakStr(c.str, c.c), c.want) << "\"" << c.str << "\"";
    }
}

// The input is UTF-8 and the result counts UTF-16 units, not bytes: "caf\xC3\xA9" is five bytes
// but 4 units, and a four-byte sequence counts as 2.
TEST(Utf16Length, CountsCodeUnits) {
    EXPECT_EQ(Utf16Length(""), 0);
    EXPECT_EQ(Utf16Length("always."), 7);
    EXPECT_EQ(Utf16Length("caf\xC3\xA9"), 4);        // two-byte letter is one unit
    EXPECT_EQ(Utf16Length("\xE2\x80\x94"), 1);       // dash from the basic plane
    EXPECT_EQ(Utf16Length("a\xF0\x9F\x98\x80"), 3);  // outside it: a surrogate pair
}

// The lines are topic, author, content, one that is skipped, and the codes. Content is split at
// spaces and codes at '/', giving two lists whose entries match by index.
TEST(ParseLevelText, ReadsTheFiveLines) {
    std::optional<LevelInfo> info = ParseLevelText(test::kKindLevel);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->topic, "Kindness");
    EXPECT_EQ(info->author, "Anonymous");
    EXPECT_EQ(info->content, "Be kind, always.");
    EXPECT_EQ(info->indiLst, (Pieces{"Be", "kind,", "always."}));
    // Within a code, characters and states alternate. Punctuation has its own pair, so "kind,"
    // needs five pairs and ends in ",_1".
    EXPECT_EQ(info->codeStrLst,
              (Pieces{"B_1_e_0", "k_0_i_0_n_1_d_0_,_1", "a_0_l_0_w_0_a_0_y_1_s_0_._1"}));
}

// Variants of one file that must read as the same record.
TEST(ParseLevelText, LineEndingsAndLineThreeDoNotMatter) {
    const std::string plain = "T\nA\nGo now.\n\nG_1_o_0/n_0_o_1_w_0_._1";
    // Carriage returns are dropped wherever they stand, even inside a word as in the last variant.
    // The fourth line may hold separators without effect, and lines after the fifth are ignored.
    const std::string variants[] = {
        "T\r\nA\r\nGo now.\r\n\r\nG_1_o_0/n_0_o_1_w_0_._1\r\n",
        plain + "\n",
        "T\nA\nGo now.\nanything at all / _ here\nG_1_o_0/n_0_o_1_w_0_._1",
        "T\nA\nGo n\row.\n\nG_1_o_0/n_0_o_1_w_0_._1\nextra line\n",
    };
    std::optional<LevelInfo> want = ParseLevelText(plain);
    ASSERT_TRUE(want);
    for (const std::string& v : variants) {
        std::optional<LevelInfo> got = ParseLevelText(v);
        ASSERT_TRUE(got) << v;
        EXPECT_EQ(got->topic, want->topic);
        EXPECT_EQ(got->author, want->author);
        EXPECT_EQ(got->content, want->content);
        EXPECT_EQ(got->indiLst, want->indiLst);
        EXPECT_EQ(got->codeStrLst, want->codeStrLst);
    }
}

TEST(ParseLevelText, OddButValidFiles) {
    // Empty topic and author, spaces kept at the ends, a trailing '/'.
    std::optional<LevelInfo> info = ParseLevelText("\n\n Hi \n\n/H_0_i_1//");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->topic, "");
    EXPECT_EQ(info->author, "");
    EXPECT_EQ(info->content, " Hi ");
    EXPECT_EQ(info->indiLst, (Pieces{"", "Hi", ""}));
    EXPECT_EQ(info->codeStrLst, (Pieces{"", "H_0_i_1", "", ""}));
    // Four codes against three words is no fault; only too few codes are refused. The empty first
    // code pairs with the empty first word.
    EXPECT_EQ(FindLevelFault(*info), std::nullopt);
}

TEST(ParseLevelText, FewerThanFiveLines) {
    // Line feeds are what count: "T\nA\nC\n" has three and so makes four lines, one short.
    for (const char* text : {"", "T", "T\nA\nC\n", "T\r\nA\r\nC\r\nx"}) {
        EXPECT_FALSE(ParseLevelText(text)) << text;
    }
    // Four line feeds make five lines, the last one empty.
    EXPECT_TRUE(ParseLevelText("T\nA\nC\n\n"));
}

// The whole piece must be a number. A sign and leading zeros are accepted, but spaces, trailing
// characters, hex and fractions are not, and the last bad value is too large for a 32-bit int.
TEST(ParseStatePiece, DecimalIntegersOnly) {
    EXPECT_EQ(ParseStatePiece("0"), 0);
    EXPECT_EQ(ParseStatePiece("1"), 1);
    EXPECT_EQ(ParseStatePiece("007"), 7);
    EXPECT_EQ(ParseStatePiece("-3"), -3);
    EXPECT_EQ(ParseStatePiece("+4"), 4);
    for (const char* bad : {"", "-", "x", "1x", " 1", "1 ", "0x1", "1.0", "99999999999"}) {
        EXPECT_EQ(ParseStatePiece(bad), std::nullopt) << bad;
    }
}

// A missing state differs from an empty one: "G_1_o" ends before the state, while "G_1_o_" splits
// into G, 1, o and an empty piece, which is read as a bad number. In "_G_1_o_0" the first piece is
// empty, so "G" lands where a state belongs.
TEST(FindLevelFault, NamesEachFault) {
    struct Case {
        std::string content, codes, fault;  // fault: a part of the message, "" for none
    };
    const Case cases[] = {
        {"Be kind, always.", "B_1_e_0/k_0_i_0_n_1_d_0_,_1/a_0_l_0_w_0_a_0_y_1_s_0_._1", ""},
        {"Go", "G_1_o_0_", ""},    // trailing '_' is harmless
        {"Go", "G_1_o_0/", ""},    // so is a trailing '/'
        {"", "", ""},              // one empty word, one empty code
        {"a  b", "a_0//b_1", ""},  // empty word between two spaces
        {"Go", "G_1_o_x", "not a decimal integer"},
        {"Go", "G_1_o_", "not a decimal integer"},
        {"Go", "G_1_o", "has no state"},
        {"Go now", "G_1_o_0", "fewer word codes (1) than words (2)"},
        {"Go", "G_1_a_0", "code spells \"Ga\""},
        {"Go", "g_1_o_0", "code spells \"go\""},  // case must match
        {"Go", "G_1", "code spells \"G\""},
        {"Go", "_G_1_o_0", "not a decimal integer"},  // a leading '_' shifts the pairs
        {"Go", "Go_1", "not one character"},
    };
    for (const Case& c : cases) {
        // Split the same way as the reader does it, so a code can be tested without writing out a
        // five-line file.
        LevelInfo info{"t", "a", c.content, BreakStr(c.content, ' '), BreakStr(c.codes, '/')};
        std::optional<std::string> fault = FindLevelFault(info);
        if (c.fault.empty()) {
            EXPECT_EQ(fault, std::nullopt) << c.content << " | " << c.codes;
        } else {
            // Asserted so that a missing fault stops the test before the message is dereferenced
            // below.
            ASSERT_TRUE(fault) << c.content << " | " << c.codes;
            EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
        }
    }
}

// Faults from loading, parsing and validation all end alike: no record is returned and one log
// line names both the path and the reason.
TEST(GetLevelInfo, RefusesUnplayableFilesWithOneLine) {
    struct Case {
        std::optional<std::string> text;  // nullopt: the resource is missing
        std::string fault;
    };
    const Case cases[] = {
        {std::nullopt, "resource missing"},
        {"T\nA\nGo", "fewer than five lines"},
        {"T\nA\nGo\n\nG_1_o_zero", "not a decimal integer"},
        {"T\nA\nGo\n\nG_1_o", "has no state"},
        {"T\nA\nGo on\n\nG_1_o_0", "fewer word codes"},
        {"T\nA\nGo\n\nN_1_o_0", "code spells"},
    };
    for (const Case& c : cases) {
        // A new puzzle for each case keeps the log empty at the start, so the count of one below
        // belongs to this file alone.
        test::TestPuzzle p;
        // A case without text adds no entry to the files, which is how the resource comes to be
        // missing.
        if (c.text) {
            p.files["Data/CG/EASY/lst_7"] = *c.text;
        }
        EXPECT_FALSE(p.GetLevelInfo("Data/CG/EASY/lst_7"));
        ASSERT_EQ(p.log.size(), 1u);
        EXPECT_NE(p.log[0].find("Data/CG/EASY/lst_7"), std::string::npos) << p.log[0];
        EXPECT_NE(p.log[0].find(c.fault), std::string::npos) << p.log[0];
    }
}

TEST(GetLevelInfo, ReadsAGoodFileSilently) {
    test::TestPuzzle p;
    p.files["Data/CG/EASY/lst_0"] = test::kKindLevel;
    std::optional<LevelInfo> info = p.GetLevelInfo("Data/CG/EASY/lst_0");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->content, "Be kind, always.");
    // The log is for refusals only, so a playable file must leave it empty.
    EXPECT_TRUE(p.log.empty());
}

// A loader's exception must not escape GetLevelInfo, and an empty std::function must not end in an
// exception from calling it. Both are reported like a missing resource.
TEST(GetLevelInfo, LoaderThatThrowsOrIsAbsentCountsAsMissing) {
    test::TestPuzzle p;
    // The return type has to be spelled out: the body only throws, so it would be deduced as void
    // and the lambda would not fit a loader that returns text.
    p.loadText = [](const std::string&) -> std::optional<std::string> {
        throw std::runtime_error("disk gone");
    };
    EXPECT_FALSE(p.GetLevelInfo("x"));
    p.loadText = nullptr;
    EXPECT_FALSE(p.GetLevelInfo("y"));
    // Both refusals go to the log of the same puzzle, one line apiece, in the order of the calls.
    ASSERT_EQ(p.log.size(), 2u);
    // Pins the full wording of the message, where the test of refused files looks only for parts
    // of it.
    EXPECT_EQ(p.log[0], "Level file x cannot be played: resource missing");
}

}  // namespace
}  // namespace qm

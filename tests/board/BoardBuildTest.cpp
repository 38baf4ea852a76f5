// The board's layout and construction on a 750 x 1334 screen, and what it does with bad data.
#include <gtest/gtest.h>

#include "board/CommonCG.h"
#include "tests/board/BoardFixture.h"

namespace qm::boardtest {
namespace {

Vec2 Screen(BoardGame& g, Vec2 world) {
    return g.Rt().MainCamera().WorldToScreen({world.x, world.y, 0});
}

int CountNamed(BoardGame& g, const std::string& name) {
    int n = 0;
    g.Rt().ForEachObject([&](GameObject& o) { n += o.Name() == name && !o.IsDestroyed(); });
    return n;
}

TEST(BoardLayout, ReferenceScreenNumbers) {
    EXPECT_FLOAT_EQ(Common::GetTopYExtraInGame(54, 1334), 1212.0f);
    EXPECT_FLOAT_EQ(Common::GetTopYExtraInGame(0, 667), 667.0f - 34.0f);

    BoardGame g(OneLevel(LevelText("T", "A", "HI, BOB", "hb")));
    GameSceneCG& b = g.Board();
    ASSERT_EQ(b.MAX_ROW, 1);
    EXPECT_EQ(b.MAX_COL, 14);
    const float dw = 750.0f * 0.96f / 14.0f;
    EXPECT_NEAR(b.gDW, 51.43f, 0.01f);
    EXPECT_FLOAT_EQ(b.gDH, b.gDW);  // square tiles

    // Fits at once: moved down by half the spare height between the top line and the bar.
    const float bottom = 110.0f + 90.0f;
    const float spare = (1212.0f - bottom) - 2.0f * b.gDH;
    const Vec2 first = Screen(g, b.gPosArr[0][0]);
    EXPECT_NEAR(first.y, 1212.0f - spare * 0.5f, 0.01f);

    // Seven cells centred on the screen's middle.
    ASSERT_EQ(b.letterInfoLst[0].size(), 7u);
    for (int c = 0; c < 7; ++c) {
        const Vec2 s = Screen(g, b.gPosArr[0][static_cast<std::size_t>(c)]);
        EXPECT_NEAR(s.x, 375.0f - dw * 3.5f + dw * (static_cast<float>(c) + 0.5f), 0.01f) << c;
        EXPECT_NEAR(s.y, first.y, 0.01f);
    }
    // The cipher letter sits half a tile plus 0.6 of its own aspect times the pitch lower.
    const Vec2 cipher = Screen(g, b.gCipherLetterPosArr[0][4]);
    const Vec2 tile = Screen(g, b.gPosArr[0][4]);
    EXPECT_NEAR(tile.y - cipher.y, b.gDH * 0.5f + 0.6f * b.gDW * 0.6f, 0.01f);
    EXPECT_NEAR(cipher.x, tile.x, 0.01f);
    EXPECT_TRUE(g.Logged("1,14"));
}

TEST(BoardLayout, RowsTwoTilesApartAndShortRowsCentred) {
    // Two rows of 13 and 6 cells at width 14.
    BoardGame g(OneLevel(LevelText("T", "A", "abcdef ghijkl mnopqr", "a")));
    GameSceneCG& b = g.Board();
    ASSERT_EQ(b.MAX_ROW, 2);
    ASSERT_EQ(b.letterInfoLst[1].size(), 6u);
    const Vec2 r0 = Screen(g, b.gPosArr[0][0]);
    const Vec2 r1 = Screen(g, b.gPosArr[1][0]);
    EXPECT_NEAR(r0.y - r1.y, 2.0f * b.gDH, 0.01f);
    EXPECT_NEAR(r0.y - r1.y, 102.86f, 0.01f);
    // A row of 6 starts 3.5 pitches right of a row of 13.
    EXPECT_NEAR(r1.x - r0.x, 3.5f * b.gDW, 0.01f);
}

// Two rows at widths 14, 15 and 16; at 15 a pitch is exactly 48 pixels, so 2 rows of square
// tiles need exactly 192 pixels between the first row's line and the bar's limit.
TEST(BoardLayout, ExactFitCountsAsNotFitting) {
    const std::string level = LevelText("T", "A", "abcdef ghijkl mnopqr stuvwx", "a");
    struct Case {
        float optY;
        int width;
    };
    for (Case c : {Case{1212.0f - 192.0f - 90.0f, 16}, Case{1212.0f - 193.0f - 90.0f, 15}}) {
        SceneOptions o;
        o.optY = c.optY;
        BoardGame g(OneLevel(level), o);
        EXPECT_EQ(g.Board().MAX_COL, c.width) << c.optY;
        EXPECT_EQ(g.Board().MAX_ROW, 2);
        if (c.width == 15) {
            EXPECT_FLOAT_EQ(g.Board().gDW, 48.0f);
        }
    }
}

TEST(BoardLayout, NoFitShowsTheWidestTryInsteadOfAnEmptyBoard) {
    SceneOptions o;
    o.optY = 1250;  // the bar's limit lies above the first row: nothing can fit
    BoardGame g(OneLevel(LevelText("T", "A", "Abba saw a cab.", "ab")), o);
    GameSceneCG& b = g.Board();
    EXPECT_TRUE(g.Logged("Break. Abnormal at counting row !"));
    EXPECT_EQ(b.MAX_COL, 29);
    ASSERT_EQ(b.MAX_ROW, 1);
    EXPECT_TRUE(g.Logged("1,29"));
    ASSERT_EQ(b.gPosArr.size(), 1u);
    EXPECT_EQ(b.gPosArr[0].size(), 29u);
    EXPECT_NEAR(b.gDW, 720.0f / 29.0f, 0.01f);
    for (const LetterInfo& c : b.letterInfoLst[0]) {
        EXPECT_EQ(c.inst != 0, c.bitInfo != Space) << c.j;
    }
    EXPECT_EQ(g.Face().txtCount->text, std::to_string(b.CountUnFilled()));
}

TEST(BoardBuild, TilesNamesCipherLettersAndCount) {
    BoardGame g(OneLevel(LevelText("T", "A", "HI, BOB", "hb")));
    GameSceneCG& b = g.Board();
    ASSERT_EQ(b.letterInfoLst.size(), 1u);
    const auto& row = b.letterInfoLst[0];
    ASSERT_EQ(row.size(), 7u);

    // H, B, B blank; I, comma, O shown; the space has no object.
    const std::vector<std::string> names{"letter_0_0", "letterTemplate", "letterTemplate", "",
                                         "letter_0_4", "letterTemplate", "letter_0_6"};
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (names[c].empty()) {
            EXPECT_EQ(row[c].inst, 0u);
            continue;
        }
        GameObject* tile = g.Rt().FindById(row[c].inst);
        ASSERT_NE(tile, nullptr) << c;
        EXPECT_EQ(tile->Name(), names[c]);
        EXPECT_TRUE(tile->ActiveInHierarchy());
        EXPECT_EQ(tile->Parent(), nullptr);
        const bool shown = row[c].bitInfo == Show;
        EXPECT_EQ(g.TileLabel(0, static_cast<int>(c)), shown ? row[c].letter : "");
        EXPECT_EQ(g.LookOf(0, static_cast<int>(c)), shown ? "letter" : "blank");
        // Drawn 92 % of the pitch wide.
        EXPECT_NEAR(tile->LocalScale().x * 100.0f, b.gDW * CommonCG::L_SCALE, 0.001f);
        EXPECT_EQ(tile->GetComponent<Sprite>()->sortOrder, CommonCG::ZORDER);
    }
    EXPECT_EQ(row[2].letter, ",");
    EXPECT_EQ(row[2].bitInfo, Show);

    // One cipher letter under each blank, showing the blank's cipher letter.
    std::vector<std::string> ciphers;
    g.Rt().ForEachObject([&](GameObject& o) {
        if (o.Name() == "letterCipherTemplate") {
            ciphers.push_back(o.GetComponentInChildren<WorldText>(true)->text);
        }
    });
    EXPECT_EQ(ciphers, (std::vector<std::string>{row[0].cipherLetter, row[4].cipherLetter,
                                                 row[6].cipherLetter}));
    EXPECT_NE(row[0].cipherLetter, "h");

    EXPECT_EQ(g.Face().txtCount->text, "3");  // B counts twice
    EXPECT_EQ(b.qouteContentStr, "HI, BOB");
    EXPECT_EQ(b.authorAndTopicStr, "@author: A; Topic: T");
    EXPECT_TRUE(g.Logged("HI, BOB"));
    EXPECT_TRUE(g.Face().optFrame->ActiveSelf());
    EXPECT_EQ(b.btnOptLst.size(), 16u);
    EXPECT_EQ(b.lastIndex.i, -1);
}

TEST(BoardBuild, ASecondBoardDestroysItselfAndLeavesInst) {
    BoardGame g(OneLevel(LevelText("T", "A", "HI, BOB", "hb")));
    GameSceneCG* first = GameSceneCG::Inst.Get();
    GameObject& extra = g.Rt().CreateObject("board2");
    extra.AddComponent<GameSceneCG>();
    g.Game().Frame();
    EXPECT_EQ(GameSceneCG::Inst.Get(), first);
    EXPECT_EQ(g.Rt().Find("board2"), nullptr);
    EXPECT_EQ(CountNamed(g, "letter_0_0"), 1);
}

std::string ManyWords(const std::string& word, int n) {
    std::string s = word;
    for (int k = 1; k < n; ++k) {
        s += " " + word;
    }
    return s;
}

TEST(BoardBuild, UnreadableLevelLeavesAnEmptyBoard) {
    struct Case {
        const char* what;
        TextResources::FileMap files;
        const char* fault;
    };
    const std::vector<Case> cases{
        {"missing", {}, "resource missing"},
        {"three lines", OneLevel("T\nA\nHI BOB\n"), "fewer than five lines"},
        // Read fine, but nothing a player could do on them.
        {"only punctuation", OneLevel(LevelText("T", "A", "... !?", "")), "no letter to guess"},
        {"every letter shown", OneLevel(LevelText("T", "A", "HI, BOB", "")), "no letter to guess"},
        {"a word wider than every row",
         OneLevel(LevelText("T", "A", "so pneumonoultramicroscopicsilicovolcanoconiosis", "so")),
         "a word is longer than the widest row"},
        // Words that all fit a row, but more than the line breaking lays out.
        {"ten thousand short words", OneLevel(LevelText("T", "A", ManyWords("ab", 10000), "a")),
         "the quotation is too long to lay out in rows"},
    };
    for (const Case& c : cases) {
        BoardGame g(c.files);
        const std::string line =
            std::string("Level file ") + kDataDir + "0 cannot be played: " + c.fault;
        EXPECT_TRUE(g.Logged(line)) << c.what;
        EXPECT_EQ(g.Board().CountUnFilled(), 0) << c.what;
        EXPECT_EQ(CountNamed(g, "letterTemplate") + CountNamed(g, "letterCipherTemplate"), 0);
        EXPECT_EQ(g.Face().txtCount->text, "0");
        // The frame and the option bar go on working: a click with nothing selected is silent.
        g.OptButton(0).Click();
        g.Game().Wait(0.5);
        EXPECT_TRUE(g.Sounds().empty()) << c.what;
    }
}

// Level files whose pack is still downloading until the test lets it come (or fail).
class LatePack final : public TextResources {
  public:
    explicit LatePack(FileMap files) : TextResources(FromMap(std::move(files))) {}
    enum class State { OnItsWay, Arrived, Failed } state = State::OnItsWay;
    mutable int asked = 0;

  protected:
    std::optional<std::string> Find(const std::string& relative,
                                    std::string* refused) const override {
        if (state == State::Arrived) {
            return TextResources::Find(relative, refused);
        }
        return std::nullopt;
    }
    bool OnItsWay(const std::string&) const override {
        ++asked;
        return state == State::OnItsWay;
    }
};

TEST(BoardBuild, ALevelStillOnItsWayIsBuiltWhenItArrives) {
    for (LatePack::State outcome : {LatePack::State::Arrived, LatePack::State::Failed}) {
        LatePack pack(OneLevel(LevelText("T", "A", "HI, BOB", "hb")));
        BoardGame g(pack);
        const std::string missing =
            std::string("Level file ") + kDataDir + "0 cannot be played: resource missing";
        g.Game().Wait(1.0);
        EXPECT_TRUE(g.Board().letterInfoLst.empty());
        EXPECT_EQ(CountNamed(g, "letter_0_0"), 0);
        EXPECT_FALSE(g.Logged(missing));  // not missing: on its way
        EXPECT_GT(pack.asked, 1);
        pack.state = outcome;
        g.Game().Wait(0.5);
        const int asked = pack.asked;
        g.Game().Wait(1.0);
        EXPECT_EQ(pack.asked, asked);  // settled: no more looking
        if (outcome == LatePack::State::Failed) {
            EXPECT_TRUE(g.Logged(missing));
            EXPECT_EQ(CountNamed(g, "letter_0_0"), 0);
            continue;
        }
        EXPECT_EQ(CountNamed(g, "letter_0_0"), 1);
        EXPECT_EQ(g.Face().txtCount->text, "3");
        EXPECT_TRUE(g.Logged("HI, BOB"));
        // The board plays as one built at once: a blank, then its letter from the options.
        g.PressTile(0, 0);
        g.Choose(g.Cell(0, 0).letter);
        g.Game().Wait(0.5);
        EXPECT_EQ(g.Cell(0, 0).fillingLetter, g.Cell(0, 0).letter);
        EXPECT_EQ(g.Face().txtCount->text, "2");
    }
}

TEST(BoardBuild, StoredLevelOutsideThePackIsClamped) {
    TextResources::FileMap files = OneLevel(LevelText("First", "A", "HI", ""), 0);
    files.merge(OneLevel(LevelText("Last", "A", "BOB", ""), 323));
    for (auto [stored, topic] : {std::pair{500, "Last"}, std::pair{-3, "First"}}) {
        SceneOptions o;
        o.level = stored;
        BoardGame g(files, o);
        EXPECT_EQ(g.Board().authorAndTopicStr, std::string("@author: A; Topic: ") + topic)
            << stored;
        EXPECT_EQ(g.Board().GetCurrLevel(), stored < 0 ? 0 : 323);
    }
}

TEST(BoardState, DumpListsCellsWithTheirTiles) {
    BoardGame g(OneLevel(LevelText("T", "A", "HI, BOB", "hb")));
    g.PressTile(0, 4);
    const nlohmann::json board = g.Rt().GetStateHooks().Sections()["board"];
    ASSERT_EQ(board["cells"].size(), 7u);
    const auto& h = board["cells"][0];
    EXPECT_EQ(h["row"], 0);
    EXPECT_EQ(h["column"], 0);
    EXPECT_EQ(h["letter"], "H");
    EXPECT_EQ(h["bitInfo"], Hide);
    EXPECT_EQ(h["tile"], "letter_0_0");
    EXPECT_EQ(h["look"], "blank");
    EXPECT_EQ(board["cells"][1]["look"], "letter");
    EXPECT_EQ(board["cells"][1]["label"], "I");
    EXPECT_EQ(board["cells"][4]["look"], "focus");
    EXPECT_EQ(board["cells"][4]["labelColor"], nlohmann::json({0, 0, 0, 255}));
    EXPECT_FALSE(board["cells"][3].contains("tile"));
    EXPECT_EQ(board["selected"], nlohmann::json({0, 4}));
}

}  // namespace
}  // namespace qm::boardtest

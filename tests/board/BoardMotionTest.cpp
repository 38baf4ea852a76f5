// The board's motion: fills pop, hints reveal, clears fade back, a solved board waves; all of it
// over the unchanged rules, at rest when it ends, and none of it under the option bar's gate.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "puzzle/Letters.h"
#include "tests/board/BoardFixture.h"

namespace qm::boardtest {
namespace {

const std::string kLevel = LevelText("Topic", "Author", "Abba saw a cab.", "abc");

// The running tweens of one label, by owner path and property ("letter_0_1 scale").
std::vector<std::string> TweensLabelled(const Runtime& rt, const std::string& label) {
    std::vector<std::string> out;
    for (const RunningTweenInfo& t : rt.RunningTweens()) {
        if (t.label == label) {
            out.push_back(t.ownerPath + " " + TweenPropertyName(t.property));
        }
    }
    return out;
}

double LongestLeft(const Runtime& rt, const std::string& label) {
    double most = 0;
    for (const RunningTweenInfo& t : rt.RunningTweens()) {
        most = t.label == label ? std::max(most, t.left) : most;
    }
    return most;
}

class BoardMotion : public ::testing::Test {
  protected:
    explicit BoardMotion(bool reduce = false) : g(OneLevel(kLevel), {}, Options(reduce)) {}
    static HeadlessOptions Options(bool reduce) {
        HeadlessOptions h;
        h.reduceMotion = reduce;
        return h;
    }
    std::vector<INDEX> Group(char letter) {
        return CellsOf(g.Board(), letter, {Hide, FilledByPlayer, RevealedByHint});
    }
    void Fill(char letter) {
        const INDEX at = CellsOf(g.Board(), letter, {Hide, FilledByPlayer}).front();
        g.PressTile(at.i, at.j);
        std::string err;
        ASSERT_TRUE(g.Game().Press("optFrame/letter_" + g.Cell(at.i, at.j).letter, &err)) << err;
    }
    // Each tile of the group carries the tween, its rule state already final.
    void ExpectGroupMoves(char letter, const std::string& label, const char* property,
                          const char* look) {
        const auto tweens = TweensLabelled(g.Rt(), label);
        for (INDEX at : Group(letter)) {
            EXPECT_EQ(g.LookOf(at.i, at.j), look);
            const std::string want = g.Tile(at.i, at.j)->Path() + " " + property;
            EXPECT_NE(std::find(tweens.begin(), tweens.end(), want), tweens.end()) << want;
        }
    }
    void ExpectBoardAtRest() {
        g.Rt().ForEachObject([](GameObject& o) { EXPECT_TRUE(o.GetLook().AtRest()) << o.Path(); });
    }
    Vec2 OptionCentre(int k) {
        return g.OptButton(k).GetGameObject().GetComponent<Widget>()->ScreenPosition();
    }

    BoardGame g;
};

class BoardMotionReduced : public BoardMotion {
  protected:
    BoardMotionReduced() : BoardMotion(true) {}
};

TEST_F(BoardMotion, FillHintAndClearMoveOverFinalStatesAndEndAtRest) {
    // A fill: the group's tiles show the letter at once and pop.
    Fill('b');
    for (INDEX at : Group('b')) {
        EXPECT_EQ(g.TileLabel(at.i, at.j), "b");
        EXPECT_EQ(g.Tile(at.i, at.j)->GetComponent<Sprite>()->color, (Color32{255, 255, 255, 255}));
    }
    ExpectGroupMoves('b', "fill", "scale", "letter");
    g.Game().Wait(0.3);
    ExpectBoardAtRest();

    // A clear: the emptied tiles are blanks at once and fade back.
    const INDEX b = Group('b').front();
    g.PressTile(b.i, b.j);
    g.Board().ClearLetters();
    ExpectGroupMoves('b', "clear", "alpha", "blank");
    g.Game().Wait(0.3);
    ExpectBoardAtRest();

    // A hint: the revealed tiles grow and fade in, in their final look from the first frame.
    g.PressTile(b.i, b.j);
    g.Board().ShowHint(1);
    g.Game().Wait(1.05);
    ASSERT_EQ(g.Cell(b.i, b.j).bitInfo, RevealedByHint);
    ExpectGroupMoves('b', "hint", "scale", "letter");
    ExpectGroupMoves('b', "hint", "alpha", "letter");
    g.Game().Wait(0.4);
    ExpectBoardAtRest();
    EXPECT_FALSE(g.Rt().NeedsFrame());
}

TEST_F(BoardMotion, TheSolvedWaveEndsBeforeTheQuoteAndTheScreenThenIdles) {
    Fill('a');
    Fill('b');
    Fill('c');
    ASSERT_TRUE(g.Logged("Done."));
    int tiles = 0;
    for (const auto& row : g.Board().letterInfoLst) {
        for (const LetterInfo& c : row) {
            tiles += c.inst != 0;
        }
    }
    EXPECT_EQ(TweensLabelled(g.Rt(), "solved").size(), 2u * static_cast<std::size_t>(tiles));
    // Over well before the quotation's panel, whose time is unchanged.
    EXPECT_LT(LongestLeft(g.Rt(), "solved"), 2.5);
    g.Game().Wait(2.5);
    ExpectBoardAtRest();
    EXPECT_FALSE(g.Face().canvasCG->ActiveSelf());
    EXPECT_FALSE(g.Rt().NeedsFrame());  // nothing moves while the quote waits
    EXPECT_GT(*g.Rt().TimeUntilNextAction(), 0.4);
    g.Game().Wait(0.6);
    EXPECT_TRUE(g.Face().canvasCG->ActiveSelf());
    EXPECT_FALSE(TweensLabelled(g.Rt(), "appear").empty());
    g.Game().Wait(0.2);
    EXPECT_TRUE(g.Rt().RunningTweens().empty());
    g.Game().Frame();
    EXPECT_FALSE(g.Rt().NeedsFrame());
}

TEST_F(BoardMotionReduced, FillsFadeAndTheWaveOnlyGlows) {
    Fill('b');
    EXPECT_TRUE(TweensLabelled(g.Rt(), "fill").size() == Group('b').size());
    ExpectGroupMoves('b', "fill", "alpha", "letter");
    Fill('a');
    Fill('c');
    ASSERT_TRUE(g.Logged("Done."));
    for (const std::string& t : TweensLabelled(g.Rt(), "solved")) {
        EXPECT_NE(t.find(" color"), std::string::npos) << t;
    }
    EXPECT_FALSE(TweensLabelled(g.Rt(), "solved").empty());
    g.Game().Wait(3.3);
    ExpectBoardAtRest();
}

TEST_F(BoardMotion, AnOptionShowsItsPressOnlyWhileABlankIsSelectedAndTouchIsAllowed) {
    const INDEX a = Group('a').front();
    struct Case {
        const char* what;
        std::function<void()> setUp;
        bool pressed;
    };
    const Case cases[] = {
        {"nothing selected", [] {}, false},
        {"a blank selected", [&] { g.PressTile(a.i, a.j); }, true},
        {"touch locked", [&] { GameScene::Inst->touchAllowed = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        g.Game().Down(OptionCentre(0));
        EXPECT_EQ(g.OptButton(0).GetGameObject().GetLook().scale.x == kPressedScale, c.pressed);
        g.Game().Up({5, 5});  // slid off: no click, nothing filled
        g.Game().Wait(0.2);
        ExpectBoardAtRest();
        EXPECT_EQ(g.Cell(a.i, a.j).bitInfo, Hide);
    }
}

}  // namespace
}  // namespace qm::boardtest

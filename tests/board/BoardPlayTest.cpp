// Playing the board: selection, filling, the completion check, hints, clearing and the touch gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "board/CommonCG.h"
#include "board/TouchToChoose.h"
#include "puzzle/Letters.h"
#include "tests/board/BoardFixture.h"

namespace qm::boardtest {
namespace {

// "Abba saw a cab." with a, b and c blank: the a group mixes cases (A and four a), b has three
// blanks, c one; s and w are shown.
const std::string kLevel = LevelText("Topic", "Author", "Abba saw a cab.", "abc");

class BoardPlay : public ::testing::Test {
  protected:
    BoardPlay() : g(OneLevel(kLevel)) {}

    std::vector<INDEX> Blanks(char letter) {
        return CellsOf(g.Board(), letter, {Hide, FilledByPlayer});
    }
    // The option of the letter group that is the right letter, as held in the list.
    std::string Right(INDEX at) { return g.Cell(at.i, at.j).letter; }
    std::string Wrong(INDEX at) {
        for (const std::string& o : *g.Cell(at.i, at.j).optLst) {
            if (!SameLetter(o, g.Cell(at.i, at.j).letter)) {
                return o;
            }
        }
        return {};
    }
    void Fill(char letter, bool right) {
        const INDEX at = Blanks(letter).front();
        g.PressTile(at.i, at.j);
        g.Choose(right ? Right(at) : Wrong(at));
    }
    std::uint8_t ClearAlpha() { return g.Face().btnClear->GetImage()->color.a; }

    BoardGame g;
};

TEST_F(BoardPlay, SelectingHighlightsTheWholeGroupAndOffersItsOptions) {
    const auto a = Blanks('a');
    ASSERT_EQ(a.size(), 5u);
    const INDEX shownS = CellsOf(g.Board(), 's', {Show}).front();
    g.PressTile(a[2].i, a[2].j);

    EXPECT_EQ(g.Board().lastIndex.i, a[2].i);
    EXPECT_EQ(g.Board().lastIndex.j, a[2].j);
    for (INDEX at : a) {
        EXPECT_EQ(g.LookOf(at.i, at.j), "focus");
    }
    EXPECT_EQ(g.LookOf(shownS.i, shownS.j), "letter");
    EXPECT_EQ(g.LookOf(Blanks('b')[0].i, Blanks('b')[0].j), "blank");
    EXPECT_EQ(g.Sounds(), std::vector<std::string>{"touch"});
    EXPECT_TRUE(g.Logged("letter : a"));
    EXPECT_EQ(ClearAlpha(), 255);

    // One list for the group, holding the right letter as its first blank writes it ("A").
    const auto& opts = *g.Cell(a[2].i, a[2].j).optLst;
    EXPECT_EQ(g.Cell(a[0].i, a[0].j).optLst.get(), &opts);
    ASSERT_EQ(opts.size(), 16u);
    EXPECT_NE(std::find(opts.begin(), opts.end(), "A"), opts.end());
    for (int k = 0; k < 16; ++k) {
        const std::string& o = opts[static_cast<std::size_t>(k)];
        std::string upper = o;
        upper[0] = static_cast<char>(upper[0] & ~0x20);
        EXPECT_EQ(g.OptLabel(k), upper);
        EXPECT_EQ(g.OptButton(k).GetGameObject().Name(), "letter_" + o);
        EXPECT_EQ(g.OptButton(k).GetImage()->sprite->name, "optOffer");
    }

    // Pressing the selected blank again drops the selection.
    g.PressTile(a[2].i, a[2].j);
    EXPECT_EQ(g.Board().lastIndex.i, -1);
    for (INDEX at : a) {
        EXPECT_EQ(g.LookOf(at.i, at.j), "blank");
    }
    EXPECT_EQ(g.OptLabel(0), "");
    EXPECT_EQ(g.OptButton(0).GetImage()->sprite->name, "optIdle");
    EXPECT_EQ(g.OptButton(0).GetGameObject().Name(), "letter_" + opts[0]);  // names stay
    EXPECT_EQ(ClearAlpha(), 100);
}

TEST_F(BoardPlay, MovingTheSelection) {
    const auto a = Blanks('a');
    const auto b = Blanks('b');
    g.PressTile(a[0].i, a[0].j);
    g.PressTile(b[1].i, b[1].j);
    EXPECT_EQ(g.LookOf(a[0].i, a[0].j), "blank");
    EXPECT_EQ(g.LookOf(b[0].i, b[0].j), "focus");
    EXPECT_EQ(g.Board().lastIndex.j, b[1].j);
    EXPECT_EQ(g.OptButton(0).GetGameObject().Name(),
              "letter_" + (*g.Cell(b[0].i, b[0].j).optLst)[0]);

    // Within the same group the highlight stays.
    g.PressTile(b[2].i, b[2].j);
    for (INDEX at : b) {
        EXPECT_EQ(g.LookOf(at.i, at.j), "focus");
    }
    EXPECT_EQ(g.Board().lastIndex.j, b[2].j);
    EXPECT_EQ(ClearAlpha(), 255);
}

TEST_F(BoardPlay, ChoosingFillsEveryBlankOfTheGroupAndReselectingOverwrites) {
    const auto a = Blanks('a');
    g.PressTile(a[1].i, a[1].j);
    const std::string wrong = Wrong(a[1]);
    g.Choose(wrong);

    for (INDEX at : a) {
        const LetterInfo& c = g.Cell(at.i, at.j);
        EXPECT_EQ(c.bitInfo, FilledByPlayer);
        EXPECT_EQ(c.fillingLetter, wrong);
        // Shown in the case of the quotation at that cell; stored as the option holds it.
        const bool upper = std::isupper(static_cast<unsigned char>(c.letter[0])) != 0;
        const char shown =
            static_cast<char>(upper ? std::toupper(wrong[0]) : std::tolower(wrong[0]));
        EXPECT_EQ(g.TileLabel(at.i, at.j), std::string(1, shown));
        EXPECT_EQ(g.LookOf(at.i, at.j), "letter");
    }
    EXPECT_EQ(g.Board().lastIndex.i, -1);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(g.OptLabel(k), "");
    }
    EXPECT_EQ(g.Face().txtCount->text, "4");  // b b b c left
    EXPECT_TRUE(g.TouchAllowed());
    EXPECT_EQ(ClearAlpha(), 100);
    EXPECT_EQ(g.Sounds(), (std::vector<std::string>{"touch", "click"}));
    EXPECT_TRUE(g.Logged("letter_" + wrong));

    // A filled blank offers the same list; another choice overwrites the whole group.
    g.PressTile(a[3].i, a[3].j);
    EXPECT_EQ(g.LookOf(a[0].i, a[0].j), "focus");
    g.Choose("A");
    for (INDEX at : a) {
        EXPECT_EQ(g.Cell(at.i, at.j).fillingLetter, "A");
        // "Abba ... a cab": the right answer reads as the quotation, not "ABbA".
        EXPECT_EQ(g.TileLabel(at.i, at.j), g.Cell(at.i, at.j).letter);
    }
    // Dropping the selection of a filled group restores the letter look.
    g.PressTile(a[0].i, a[0].j);
    g.PressTile(a[0].i, a[0].j);
    EXPECT_EQ(g.LookOf(a[0].i, a[0].j), "letter");
}

// A game of its own for each case (two live boards would share one Inst).
TEST(BoardCheck, FullButWrongBoardSaysHowManyLetters) {
    struct Case {
        bool bRight, cRight;
        const char* text;
    };
    for (Case c : {Case{true, false, "There is 1 letter filled wrong !"},
                   Case{false, true, "There are 3 letters filled wrong !"}}) {
        BoardGame game(OneLevel(kLevel));
        auto fill = [&](char letter, bool right) {
            const INDEX at = CellsOf(game.Board(), letter, {Hide}).front();
            const LetterInfo& cell = game.Cell(at.i, at.j);
            std::string choice = cell.letter;
            for (const std::string& o : *cell.optLst) {
                if (!right && !SameLetter(o, cell.letter)) {
                    choice = o;
                    break;
                }
            }
            game.PressTile(at.i, at.j);
            game.Choose(choice);
        };
        fill('a', true);
        fill('b', c.bRight);
        fill('c', c.cRight);
        EXPECT_TRUE(game.Logged("All filled."));
        EXPECT_FALSE(game.Logged("Done."));
        EXPECT_FALSE(game.TouchAllowed());  // locked until the alert closes
        EXPECT_TRUE(game.Face().optFrame->ActiveSelf());
        EXPECT_EQ(game.Face().txtCount->text, "0");
        game.Game().Wait(0.5);
        EXPECT_TRUE(game.Face().canvasAlert->ActiveSelf());
        const std::string shown = game.PanelTexts(game.Face().canvasAlert);
        EXPECT_NE(shown.find("Sorry !"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.text), std::string::npos) << shown;
        EXPECT_FALSE(game.Face().canvasCG->ActiveSelf());
    }
}

TEST_F(BoardPlay, SolvedBoardHidesTheBarAndShowsTheQuoteThreeSecondsLater) {
    Fill('a', true);
    Fill('b', true);
    EXPECT_FALSE(g.Logged("All filled."));
    Fill('c', true);
    EXPECT_TRUE(g.Logged("All filled."));
    EXPECT_TRUE(g.Logged("Done."));
    EXPECT_FALSE(g.Face().optFrame->ActiveSelf());
    EXPECT_FALSE(g.TouchAllowed());
    EXPECT_EQ(g.Face().txtCount->text, "0");

    g.Game().Wait(2.8);
    EXPECT_FALSE(g.Face().canvasCG->ActiveSelf());
    g.Game().Wait(0.3);
    EXPECT_TRUE(g.Face().canvasCG->ActiveSelf());
    auto* info = g.Face().canvasCG->GetComponent<CGInfo>();
    EXPECT_EQ(info->txtContent->text, "Abba saw a cab.");
    EXPECT_EQ(info->txtAuthor->text, "@author: Author; Topic: Topic");
    EXPECT_FALSE(g.Face().canvasAlert->ActiveSelf());

    // Locked for the rest of the level.
    const std::size_t sounds = g.Sounds().size();
    g.Game().Tap(g.Rt().MainCamera().WorldToScreen(g.Tile(0, 0)->WorldPosition()));
    EXPECT_EQ(g.Sounds().size(), sounds);
}

TEST_F(BoardPlay, TheGateRefusesSilently) {
    const auto a = Blanks('a');
    // Touch locked: a press does nothing, not even a sound.
    GameScene::Inst->touchAllowed = false;
    g.PressTile(a[0].i, a[0].j);
    EXPECT_EQ(g.Board().lastIndex.i, -1);
    EXPECT_TRUE(g.Sounds().empty());
    GameScene::Inst->touchAllowed = true;

    // An open panel over the board takes the press.
    g.Face().canvasAlert->SetActive(true);
    g.Game().Tap(g.Rt().MainCamera().WorldToScreen(g.Tile(a[0].i, a[0].j)->WorldPosition()));
    EXPECT_EQ(g.Board().lastIndex.i, -1);
    EXPECT_TRUE(g.Sounds().empty());
    g.Face().canvasAlert->SetActive(false);

    // An option click with nothing selected.
    g.OptButton(3).Click();
    EXPECT_TRUE(g.Sounds().empty());

    // A choice while touch is locked changes nothing, the clear button included.
    g.PressTile(a[0].i, a[0].j);
    GameScene::Inst->touchAllowed = false;
    g.OptButton(0).Click();
    EXPECT_EQ(g.Cell(a[0].i, a[0].j).bitInfo, Hide);
    EXPECT_EQ(g.Board().lastIndex.i, a[0].i);
    EXPECT_EQ(ClearAlpha(), 255);
    EXPECT_EQ(g.OptLabel(0).empty(), false);
}

TEST_F(BoardPlay, AnOptionTileChoosesItsLetter) {
    GameObject& tile = g.Rt().CreateObject("letter_c");
    tile.SetLocalPosition({0, -4, 0});
    tile.AddComponent<Sprite>(MakeBoxImage("opt", 80, 80, {}), 1).pressArea = true;
    tile.AddComponent<TouchToChoose>();
    g.Game().Frame();
    const INDEX c = Blanks('c').front();
    g.PressTile(c.i, c.j);

    // The option bar now has a button of the same name: tap the tile itself.
    const Vec2 at = g.Rt().MainCamera().WorldToScreen(tile.WorldPosition());
    GameScene::Inst->touchAllowed = false;
    g.Game().Tap(at);
    EXPECT_EQ(g.Cell(c.i, c.j).bitInfo, Hide);
    EXPECT_EQ(g.Sounds(), std::vector<std::string>{"touch"});

    GameScene::Inst->touchAllowed = true;
    g.Game().Tap(at);
    EXPECT_EQ(g.Cell(c.i, c.j).bitInfo, FilledByPlayer);
    EXPECT_EQ(g.Cell(c.i, c.j).fillingLetter, "c");
    EXPECT_EQ(g.Sounds(), (std::vector<std::string>{"touch", "touch"}));
    EXPECT_EQ(g.Board().lastIndex.i, -1);
}

TEST_F(BoardPlay, HintWithoutSelectionRevealsARandomUnfilledCellsLetter) {
    ScriptedRandom pick{4};  // the fifth unfilled cell in reading order
    const auto unfilled = g.Board().GetLstOfUnFilled();
    ASSERT_EQ(unfilled.size(), 9u);
    const INDEX chosen = unfilled[4];
    const std::string letter = g.Cell(chosen.i, chosen.j).letter;
    const auto group = CellsOf(g.Board(), static_cast<char>(letter[0] | 0x20), {Hide});
    g.Board().random = &pick;
    g.Board().ShowHint(1);
    g.Game().Wait(0.9);
    EXPECT_EQ(g.Cell(chosen.i, chosen.j).bitInfo, Hide);
    g.Game().Wait(0.2);
    for (INDEX at : group) {
        EXPECT_EQ(g.Cell(at.i, at.j).bitInfo, RevealedByHint);
        EXPECT_EQ(g.Cell(at.i, at.j).fillingLetter, "");
        EXPECT_EQ(g.TileLabel(at.i, at.j), letter);
        EXPECT_EQ(g.Tile(at.i, at.j)->GetComponentInChildren<WorldText>(true)->color,
                  CommonCG::hintColor);
        EXPECT_EQ(g.LookOf(at.i, at.j), "letter");
    }
    EXPECT_EQ(g.Face().txtCount->text, std::to_string(9 - group.size()));
    EXPECT_TRUE(g.TouchAllowed());

    // A revealed blank only plays the touch sound.
    g.PressTile(group[0].i, group[0].j);
    EXPECT_EQ(g.Board().lastIndex.i, -1);
    EXPECT_EQ(g.Sounds(), std::vector<std::string>{"touch"});
}

TEST_F(BoardPlay, HintWithSelectionRevealsThatLetterAndEndsTheSelection) {
    const auto b = Blanks('b');
    g.PressTile(b[0].i, b[0].j);
    g.Board().ShowHint(1);
    g.Game().Wait(1.1);
    for (INDEX at : b) {
        EXPECT_EQ(g.Cell(at.i, at.j).bitInfo, RevealedByHint);
        EXPECT_EQ(g.LookOf(at.i, at.j), "letter");
    }
    EXPECT_EQ(g.Board().lastIndex.i, -1);
    EXPECT_EQ(g.OptLabel(0), "");
    EXPECT_EQ(g.Face().txtCount->text, "6");
    EXPECT_TRUE(g.TouchAllowed());
    // The a group was never touched.
    EXPECT_EQ(g.LookOf(Blanks('a')[0].i, Blanks('a')[0].j), "blank");
}

TEST_F(BoardPlay, HintThatSolvesTheBoardKeepsTouchLocked) {
    Fill('a', true);
    Fill('b', true);
    const INDEX c = Blanks('c').front();
    g.PressTile(c.i, c.j);
    g.Board().ShowHint(1);
    g.Game().Wait(1.1);
    EXPECT_TRUE(g.Logged("Done."));
    EXPECT_FALSE(g.TouchAllowed());
    EXPECT_FALSE(g.Face().optFrame->ActiveSelf());
    g.Game().Wait(3.1);
    EXPECT_TRUE(g.Face().canvasCG->ActiveSelf());
}

TEST_F(BoardPlay, HintNeverTakesCoinsForNothing) {
    // A selected group the player filled: another letter is revealed instead, and the group's
    // highlight goes.
    Fill('a', false);
    const auto a = Blanks('a');
    g.PressTile(a[0].i, a[0].j);
    ASSERT_EQ(g.LookOf(a[0].i, a[0].j), "focus");
    ScriptedRandom pick{0};
    g.Board().random = &pick;
    g.Board().ShowHint(1);
    g.Game().Wait(1.1);
    EXPECT_EQ(g.Board().CountUnFilled(), 1);  // b b b revealed, c left
    for (INDEX at : CellsOf(g.Board(), 'b', {RevealedByHint, Hide})) {
        EXPECT_EQ(g.Cell(at.i, at.j).bitInfo, RevealedByHint);
    }
    EXPECT_EQ(g.LookOf(a[0].i, a[0].j), "letter");
    EXPECT_EQ(g.Cell(a[0].i, a[0].j).bitInfo, FilledByPlayer);
    EXPECT_EQ(g.Board().lastIndex.i, -1);
    EXPECT_EQ(g.Game().Prefs().GetInt(Common::KEY_TOTAL_COIN), 1000 - Common::COIN_PER_HINT);

    // Nothing unfilled anywhere (the board full but wrong): no coins are taken.
    Fill('c', true);
    ASSERT_EQ(g.Board().CountUnFilled(), 0);
    g.Face().canvasAlert->SetActive(false);
    GameScene::Inst->touchAllowed = true;
    g.Board().ShowHint(1);
    g.Game().Wait(1.1);
    EXPECT_EQ(g.Game().Prefs().GetInt(Common::KEY_TOTAL_COIN), 1000 - Common::COIN_PER_HINT);
    EXPECT_EQ(g.Face().txtTotalCoin->text, std::to_string(1000 - Common::COIN_PER_HINT));
    EXPECT_TRUE(g.TouchAllowed());
}

TEST_F(BoardPlay, ClearEmptiesTheSelectedFilledGroup) {
    Fill('b', false);
    Fill('c', false);
    const auto b = Blanks('b');
    g.PressTile(b[1].i, b[1].j);
    g.Board().ClearLetters();
    for (INDEX at : b) {
        const LetterInfo& c = g.Cell(at.i, at.j);
        EXPECT_EQ(c.bitInfo, Hide);
        EXPECT_EQ(c.fillingLetter, "");
        EXPECT_EQ(g.TileLabel(at.i, at.j), "");
        EXPECT_EQ(g.LookOf(at.i, at.j), "blank");
    }
    const INDEX c = Blanks('c').front();
    EXPECT_EQ(g.Cell(c.i, c.j).bitInfo, FilledByPlayer);
    EXPECT_EQ(g.Face().txtCount->text, "8");  // 5 a + 3 b
    EXPECT_EQ(g.Board().lastIndex.i, -1);
    EXPECT_EQ(g.OptLabel(0), "");
}

TEST_F(BoardPlay, ClearWithAnUnfilledSelectionOnlyDropsIt) {
    Fill('c', false);
    const auto a = Blanks('a');
    g.PressTile(a[0].i, a[0].j);
    g.Board().ClearLetters();
    for (INDEX at : a) {
        EXPECT_EQ(g.LookOf(at.i, at.j), "blank");
        EXPECT_EQ(g.Cell(at.i, at.j).bitInfo, Hide);
    }
    EXPECT_EQ(g.Board().lastIndex.i, -1);
    EXPECT_EQ(g.OptLabel(0), "");
    const INDEX c = Blanks('c').front();
    EXPECT_EQ(g.Cell(c.i, c.j).bitInfo, FilledByPlayer);
    EXPECT_EQ(g.Face().txtCount->text, "8");
}

}  // namespace
}  // namespace qm::boardtest

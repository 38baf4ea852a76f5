// The road of one level through the real scenes: splash, pack list, game screen, completion.
#include "GameTestKit.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/StateHooks.h"
#include "progress/AudioPlay.h"

namespace qm::test {
namespace {

// Plays the game as a player would: presses objects by name, lets game time pass, then reads scene
// names, labels, panels and preferences. Scene changes come after a short wait, so a check made
// before the Wait sees what the press itself stored, and one made after it sees the new scene.
// Progress is kept per pack as a level number counted from 0, with a separate done key for a
// finished pack, while the labels count from 1. The tests cover the first run, the bonus and its
// saving, the end of a pack, and the ways back to the list.
const char* kPacks[] = {"MAVREN", "EASY", "MEDIUM", "HARD", "EXPERT"};

TEST(Road, FreshInstallFromSplashToSolvedFirstLevel) {
    auto g = Boot();
    HeadlessGame& game = *g;
    EXPECT_EQ(game.GetRuntime().CurrentSceneName(), "StartScene");
    game.Wait(3.4);
    EXPECT_EQ(game.GetRuntime().CurrentSceneName(), "StartScene");
    // Brackets the splash: it is still up after 3.4 s and gone by 3.4 + 0.15 = 3.55 s.
    game.Wait(0.15);
    ASSERT_EQ(game.GetRuntime().CurrentSceneName(), "LevelPackScene");
    EXPECT_EQ(TextOf(game, "canvasPack/topFrame/txtTitle"), "CRYPTOGRAM - QUILLMARK");
    for (const char* p : kPacks) {
        std::string b = std::string("btnPack_") + p;
        EXPECT_EQ(TextOf(game, b + "/txtName"), p);
        EXPECT_EQ(TextOf(game, b + "/txtDone"), "0/324");
    }
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(game.Prefs().GetInt("CURRENT_GAME_ID", -1), 0);
    // Kept as a plain pointer so that identity can be compared after two scene changes; an equal
    // but newly made object would fail.
    const AudioPlay* sound = AudioPlay::Inst.Get();
    ASSERT_NE(sound, nullptr);

    Press(game, "btnPack_EASY");
    EXPECT_EQ(Clicks(game), 1);
    // The data directory at once, the pack index when the wait ends.
    EXPECT_EQ(game.Prefs().GetString("CURR_DATA_DIR"), "Data/CG/EASY/lst_");
    EXPECT_EQ(game.Prefs().GetString("LAST_SCENE"), "LevelPackScene");
    EXPECT_FALSE(game.Prefs().HasKey("CURRENT_PACK"));
    // Black marks a pack whose press was accepted; the refused press in
    // LastLevelAgainAfterDoneThenPackListRefuses expects another colour.
    EXPECT_EQ(Obj(game, "btnPack_EASY/txtName").GetComponent<Text>()->color, Common::blackColor);
    game.Wait(0.3);
    ASSERT_EQ(game.GetRuntime().CurrentSceneName(), "GameScene");
    EXPECT_EQ(game.Prefs().GetInt("CURRENT_PACK"), 1);

    // The same sound object survived both scene changes; the scenes' copies removed themselves.
    EXPECT_EQ(AudioPlay::Inst.Get(), sound);
    EXPECT_EQ(game.GetRuntime().FindAll("AudioPlay").size(), 1u);

    EXPECT_EQ(TextOf(game, "txtLevel"), "LEVEL 1");
    EXPECT_EQ(TextOf(game, "txtDetail"), "EASY");
    EXPECT_EQ(TextOf(game, "topFrame/txtTotalCoin"), "0");
    EXPECT_EQ(game.GetRuntime().MainCamera().orthographicSize, 1334.0f / 100.0f * 0.5f);
    EXPECT_EQ(game.GetRuntime().TargetFrameRate(), 60);
    EXPECT_EQ(game.Prefs().GetInt("FIRST_PLAY_0"), 1);
    EXPECT_EQ(game.Prefs().GetInt("COUNT_NEW_GAME"), 1);
    EXPECT_TRUE(Shown(game, "canvasCG_GuideHandGuesture"));
    EXPECT_TRUE(Shown(game, "btnHelp"));
    // The guide holds the touch gate closed while it is open. The next line expects the exported
    // state to agree with the flag.
    EXPECT_FALSE(TouchAllowed());
    EXPECT_EQ(game.State()["touchAllowed"], false);

    Press(game, "canvasCG_GuideHandGuesture/btnIknow");
    EXPECT_TRUE(TouchAllowed());  // at once, before the panel goes
    EXPECT_EQ(game.Prefs().GetInt("CG_HAND_GUESTURE"), 1);
    game.Wait(0.1);
    EXPECT_FALSE(Shown(game, "canvasCG_GuideHandGuesture"));

    CompleteLevel(game);
    EXPECT_TRUE(Shown(game, "canvasSS"));
    EXPECT_FALSE(Shown(game, "canvasCG"));
    EXPECT_EQ(TextOf(game, "canvasSS/txtContent"), "You've completed level 1 of the EASY");
    EXPECT_EQ(TextOf(game, "canvasSS/txtTitle"), "CRYPTOGRAM - QUILLMARK");
    // Level 0 is finished, so the key moves on to 1, the next level to play, and the bonus of 5 is
    // added to an empty purse.
    EXPECT_EQ(game.Prefs().GetInt("0_EASY"), 1);
    EXPECT_EQ(game.Prefs().GetInt("TOTAL_COIN"), 5);
    EXPECT_TRUE(Logged(game, "Game Success !"));
    EXPECT_FALSE(TouchAllowed());
    // The frame's coin label keeps the old balance until the next opening.
    EXPECT_EQ(TextOf(game, "topFrame/txtTotalCoin"), "0");
    game.Wait(0.2);
    EXPECT_TRUE(Logged(game, "Show Ads."));

    Press(game, "canvasSS/btnNext");
    game.Wait(0.3);
    ASSERT_EQ(game.GetRuntime().CurrentSceneName(), "GameScene");
    EXPECT_EQ(TextOf(game, "txtLevel"), "LEVEL 2");
    EXPECT_EQ(TextOf(game, "topFrame/txtTotalCoin"), "5");
    EXPECT_FALSE(Shown(game, "canvasCG_GuideHandGuesture"));  // only on the first play
    EXPECT_TRUE(TouchAllowed());
}

// One row of the table below. The level is counted from 0 and the text from 1; done says whether
// the done key exists at all, not what it holds.
struct Completion {
    int level;
    int storedLevel;  // the level key afterwards
    bool done;
    int bonus;
    const char* text;
};

// Empty on purpose of the framework: it only ties the suite to its parameter type, and the game is
// booted in the test body.
class CompletionAt : public ::testing::TestWithParam<Completion> {};

TEST_P(CompletionAt, StoresProgressAndPaysBonus) {
    const Completion& c = GetParam();
    // A starting balance of 10 shows that the bonus is added and does not replace the total. Level
    // 322 ends with key 323 and 10 + 5 = 15 coins; level 323, the last, keeps its key, sets the
    // done key and leaves 10.
    auto g = BootGame(1, c.level, 10);
    CompleteLevel(*g);
    EXPECT_EQ(g->Prefs().GetInt("0_EASY"), c.storedLevel);
    EXPECT_EQ(g->Prefs().HasKey("0_EASY_done_all"), c.done);
    EXPECT_EQ(g->Prefs().GetInt("TOTAL_COIN"), 10 + c.bonus);
    EXPECT_EQ(TextOf(*g, "canvasSS/txtContent"), c.text);
    EXPECT_EQ(TextOf(*g, "canvasSS/txtCoinNum"), "+" + std::to_string(c.bonus));  // what it paid
    EXPECT_EQ(TextOf(*g, "topFrame/txtTotalCoin"), "10");
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CompletionAt,
    ::testing::Values(Completion{0, 1, false, 5, "You've completed level 1 of the EASY"},
                      Completion{322, 323, false, 5, "You've completed level 323 of the EASY"},
                      Completion{323, 323, true, 0, "You've completed level 324 of the EASY"}));

// On the real layout a guess never looks like a given letter: the filled look and its own ink.
TEST(Road, FilledTilesHaveTheirOwnLookAndInk) {
    auto g = BootGame(1, 0);
    GameSceneCG* cg = GameSceneCG::Inst.Get();
    ASSERT_NE(cg, nullptr);
    const auto unfilled = cg->GetLstOfUnFilled();
    ASSERT_FALSE(unfilled.empty());
    const INDEX at = unfilled[0];
    // Takes the right letter for the first open cell from the board's own data, so the test does
    // not depend on which puzzle is loaded.
    std::string letter =
        cg->letterInfoLst[static_cast<std::size_t>(at.i)][static_cast<std::size_t>(at.j)].letter;
    // Option buttons are named with lower-case letters. The cast to unsigned char is needed
    // because tolower is undefined for negative values.
    letter[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(letter[0])));
    Press(*g, "letter_" + std::to_string(at.i) + "_" + std::to_string(at.j));
    Press(*g, "optFrame/letter_" + letter);
    const nlohmann::json board = g->GetRuntime().GetStateHooks().Sections()["board"];
    nlohmann::json given, filled;
    for (const auto& c : board["cells"]) {
        // Keeps the first cell that the puzzle itself shows. value() supplies a default for a cell
        // without a look, and the test for null stops later cells from replacing the first.
        if (c.value("look", "") == "letter" && given.is_null() && c["bitInfo"] == Show) {
            given = c;
        }
        if (c["row"] == at.i && c["column"] == at.j) {
            filled = c;
        }
    }
    // Without a given cell there is nothing to compare with. A filled cell that was not found
    // needs no check of its own: it would yield null for its look and fail the next line.
    ASSERT_FALSE(given.is_null());
    EXPECT_EQ(filled["look"], "filled");
    EXPECT_NE(filled["labelColor"], given["labelColor"]);
}

// A finished level's progress and its bonus land in one save: a kill between two saves cannot
// keep the level and lose the coins.
TEST(Road, CompletionStoresLevelAndBonusInOneSave) {
    auto g = BootGame(1, 0, 10);
    HeadlessGame& game = *g;
    // SaveCount and Saved belong to MemoryPreferences, not to the general interface. The cast is
    // unchecked, so it holds only while the headless game keeps its preferences in that class.
    auto& store = static_cast<MemoryPreferences&>(game.Prefs());
    // The steps to completion are taken singly here so that the save count can be read between the
    // press on OK and the success panel.
    SolveBoard(game);
    game.Wait(3.1);
    Press(game, "canvasCG/btnOK");
    const int before = store.SaveCount();
    // Runs frame by frame up to the panel and no further, so later saves are not counted. The
    // limit of 60 s of game time turns a panel that never comes into a failure instead of an
    // endless loop.
    while (!Shown(game, "canvasSS")) {
        game.Frame();
        ASSERT_LT(game.GetRuntime().Time(), 60.0);
    }
    // Level and coins must come out of the same single save: key 1 and 10 + 5 = 15 coins.
    EXPECT_EQ(store.SaveCount() - before, 1);
    EXPECT_EQ(std::get<std::int32_t>(store.Saved().at("0_EASY")), 1);
    EXPECT_EQ(std::get<std::int32_t>(store.Saved().at("TOTAL_COIN")), 15);
}

TEST(Road, LastLevelAgainAfterDoneThenPackListRefuses) {
    auto g = BootGame(1, 323);
    HeadlessGame& game = *g;
    CompleteLevel(game);
    Press(game, "canvasSS/btnNext");
    game.Wait(0.3);
    EXPECT_EQ(TextOf(game, "txtLevel"), "LEVEL 324");  // the last level plays again
    CompleteLevel(game);
    // Two completions of the last level have paid nothing, neither the one that set the done key
    // nor the repeat.
    EXPECT_EQ(game.Prefs().GetInt("TOTAL_COIN"), 0);
    EXPECT_EQ(game.Prefs().GetInt("0_EASY_done_all"), 1);

    Press(game, "canvasSS/btnHome");
    game.Wait(0.3);
    ASSERT_EQ(game.GetRuntime().CurrentSceneName(), "LevelPackScene");
    // The level key stays at 323 after the last level, so only the done key can bring the count to
    // 324.
    EXPECT_EQ(TextOf(game, "btnPack_EASY/txtDone"), "324/324");
    EXPECT_EQ(TextOf(game, "btnPack_MAVREN/txtDone"), "0/324");

    const int clicks = Clicks(game);
    // A marker value: had the refused press stored a directory as an accepted one does, it would
    // be overwritten. The click is still counted, so the refusal is not silent.
    game.Prefs().SetString("CURR_DATA_DIR", "untouched");
    Press(game, "btnPack_EASY");
    // Longer than the 0.3 s in which an accepted press changes the scene.
    game.Wait(0.5);
    EXPECT_EQ(Clicks(game), clicks + 1);
    EXPECT_EQ(game.GetRuntime().CurrentSceneName(), "LevelPackScene");
    EXPECT_EQ(game.Prefs().GetString("CURR_DATA_DIR"), "untouched");
    EXPECT_NE(Obj(game, "btnPack_EASY/txtName").GetComponent<Text>()->color, Common::blackColor);
}

TEST(Road, PackListShowsLevelReached) {
    HeadlessOptions o = GameOptions();
    o.scene = "LevelPackScene";
    auto g = std::make_unique<HeadlessGame>(o);
    // The stored number doubles as the count of finished levels: with 12 stored, levels 0 to 11
    // are behind the player and the label reads 12/324.
    g->Prefs().SetInt("0_HARD", 323);
    g->Prefs().SetInt("0_EXPERT", 12);
    g->Prefs().SetInt("0_MEDIUM_done_all", 2);  // only 1 counts as done
    // Out of range: shown as the level the game screen opens (the last, the first).
    g->Prefs().SetInt("0_EASY", 400);
    g->Prefs().SetInt("0_MAVREN", -5);
    ASSERT_TRUE(g->Boot(Register));
    EXPECT_EQ(TextOf(*g, "btnPack_HARD/txtDone"), "323/324");
    EXPECT_EQ(TextOf(*g, "btnPack_EXPERT/txtDone"), "12/324");
    EXPECT_EQ(TextOf(*g, "btnPack_MEDIUM/txtDone"), "0/324");
    EXPECT_EQ(TextOf(*g, "btnPack_EASY/txtDone"), "323/324");
    EXPECT_EQ(TextOf(*g, "btnPack_MAVREN/txtDone"), "0/324");
}

TEST(Road, BackButtonReturnsToStoredSceneAfterItsWait) {
    auto g = BootGame(1, 0);
    Press(*g, "btnBack");
    EXPECT_EQ(Clicks(*g), 1);
    g->Wait(0.25);
    EXPECT_EQ(g->GetRuntime().CurrentSceneName(), "GameScene");
    // Brackets the wait: the screen is unchanged at 0.25 s and has changed by 0.25 + 0.05 = 0.3 s.
    g->Wait(0.05);
    EXPECT_EQ(g->GetRuntime().CurrentSceneName(), "LevelPackScene");
}

}  // namespace
}  // namespace qm::test

// Stored values outside the tables, a missing last scene, a second pack press, and the rating
// address: each is met with a safe fallback.
#include "GameTestKit.h"
#include "progress/Common.h"

namespace qm::test {
namespace {

// Boots the game from a store holding unusual values and checks what it opens in their place.
// Values go in before Boot, and the results are read from the getters, the log, the labels, the
// store or the scene name. The table pairs a stored value with the one used for it and the message
// that reports it. The later tests cover completing a level past the end, going back with no
// usable last scene, two quick pack presses, and which rating addresses reach the browser.
struct OutOfRange {
    const char* key;
    int value;
    int gameId, pack, level;  // what the getters give
    const char* logged;
};

TEST(Mend, StoredValuesOutsideTheTablesFallBackToTheNearest) {
    // The valid ranges seen here are packs 0 to 4, game id 0 and levels 0 to 323. A value past
    // either end becomes the nearest end: level 400 gives 323 and level -5 gives 0.
    const OutOfRange cases[] = {
        {"CURRENT_PACK", 9, 0, 4, 0, "GameScene: stored pack 9 is out of range; using 4"},
        {"CURRENT_PACK", -2, 0, 0, 0, "GameScene: stored pack -2 is out of range; using 0"},
        {"CURRENT_GAME_ID", 3, 0, 1, 0, "GameScene: stored game id 3 is out of range; using 0"},
        {"0_EASY", -5, 0, 1, 0, "GameScene: stored level -5 is out of range; using 0"},
        {"0_EASY", 400, 0, 1, 323, "GameScene: stored level 400 is out of range; using 323"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        HeadlessOptions o = GameOptions();
        o.scene = "GameScene";
        auto g = std::make_unique<HeadlessGame>(o);
        Preferences& p = g->Prefs();
        // With the first play already marked, the hand guide stays closed.
        p.SetInt("FIRST_PLAY_0", 1);
        p.SetInt("CURRENT_PACK", 1);
        p.SetString("CURR_DATA_DIR", "Data/CG/EASY/lst_");
        // Written after the defaults so that a CURRENT_PACK row replaces the 1 stored above. The
        // other rows keep that 1, which is why they expect pack 1.
        p.SetInt(c.key, c.value);
        ASSERT_TRUE(g->Boot(Register));
        g->Wait(0.1);
        GameScene& gs = *GameScene::Inst;
        EXPECT_EQ(gs.GetCurrGameId(), c.gameId);
        EXPECT_EQ(gs.GetCurrPack(), c.pack);
        EXPECT_EQ(gs.GetCurrLevel(), c.level);
        // Exactly one message, although the getters have just been called again: repeated reads
        // must not repeat the log line.
        EXPECT_EQ(CountLogged(*g, c.logged), 1);
        // Levels are stored from 0 and shown from 1, so a stored 400 is used as 323 and reads
        // LEVEL 324.
        EXPECT_EQ(TextOf(*g, "txtLevel"), "LEVEL " + std::to_string(c.level + 1));
    }
}

TEST(Mend, LevelKeyBeyondTheLastCompletesAsTheLast) {
    auto g = BootGame(1, 400);
    CompleteLevel(*g);
    EXPECT_EQ(g->Prefs().GetInt("0_EASY_done_all"), 1);
    // Completion treats 400 as the last level and sets the done key, but leaves the stored number
    // as it was.
    EXPECT_EQ(g->Prefs().GetInt("0_EASY"), 400);
    EXPECT_EQ(TextOf(*g, "canvasSS/txtContent"), "You've completed level 324 of the EASY");
}

TEST(Mend, BackWithoutAKnownLastSceneGoesToThePackList) {
    for (const char* last : {"", "NoSuchScene"}) {
        SCOPED_TRACE(last);
        HeadlessOptions o = GameOptions();
        o.scene = "GameScene";
        auto g = std::make_unique<HeadlessGame>(o);
        g->Prefs().SetInt("FIRST_PLAY_0", 1);
        g->Prefs().SetString("CURR_DATA_DIR", "Data/CG/MAVREN/lst_");
        // An empty row leaves the key out altogether, which is a different case from storing a
        // name that matches no scene.
        if (*last) {
            g->Prefs().SetString("LAST_SCENE", last);
        }
        ASSERT_TRUE(g->Boot(Register));
        g->Frame();
        Press(*g, "topFrame/btnBack");
        g->Wait(0.3);
        EXPECT_EQ(g->GetRuntime().CurrentSceneName(), "LevelPackScene");
        EXPECT_TRUE(Logged(*g, "GameFace: no last scene stored; going back to LevelPackScene"));
    }
}

TEST(Mend, SecondPackPressDuringTheWaitIsIgnored) {
    HeadlessOptions o = GameOptions();
    o.scene = "LevelPackScene";
    auto g = std::make_unique<HeadlessGame>(o);
    ASSERT_TRUE(g->Boot(Register));
    Press(*g, "btnPack_EASY");
    // No frame runs between the two presses, so this one falls inside the wait begun by the first.
    // The directory is stored at the press and the pack index only when the wait ends, so
    // accepting both presses could leave the two keys naming different packs; hence both are
    // checked.
    Press(*g, "btnPack_HARD");
    g->Wait(0.3);
    ASSERT_EQ(g->GetRuntime().CurrentSceneName(), "GameScene");
    EXPECT_EQ(g->Prefs().GetString("CURR_DATA_DIR"), "Data/CG/EASY/lst_");
    EXPECT_EQ(g->Prefs().GetInt("CURRENT_PACK"), 1);
    EXPECT_EQ(TextOf(*g, "txtDetail"), "EASY");
}

TEST(Mend, RateOpensOnlyWebAndStoreAddresses) {
    struct Case {
        const char* url;
        bool opens;
    };
    // An address opens with the scheme http, https or market in either case, with something after
    // the slashes and no space or line break within.
    const Case cases[] = {
        {"https://store.example/app?id=quillmark", true},
        {"http://store.example/app", true},
        {"market://details?id=quillmark", true},
        {"HTTPS://store.example/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://store.example/a b", false},
        {"https://store.example/a\nrm -rf ~", false},
        {"https://", false},
        {"", false},
    };
    auto g = BootGame(1, 0);
    // The address is static and outlives this game, so it is put back at the end. The loop uses
    // EXPECT, which lets a failing row still reach that line.
    const std::string saved = Common::androidURL;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each row, so the count below belongs to this address alone.
        g->Browser().opened.clear();
        Common::androidURL = c.url;
        Common::Rate();
        EXPECT_EQ(g->Browser().opened.size(), c.opens ? 1u : 0u);
    }
    Common::androidURL = saved;
}

}  // namespace
}  // namespace qm::test

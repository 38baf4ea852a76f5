// The game screen's frame: hint affordability, the control panel's buttons, alerts and their
// counter, the guide, and the touch gate.
#include "GameTestKit.h"
#include "screens/Alert.h"
#include "screens/GameFace.h"
#include "tests/support/TestFiles.h"

namespace qm::test {
namespace {

// The panel opens 0.1 s after the press, hence the wait. A failed ASSERT here returns only from
// this helper, and the calling test carries on.
void OpenControlPanel(HeadlessGame& g) {
    Press(g, "botFrame/btnControl");
    g.Wait(0.1);
    ASSERT_TRUE(Shown(g, "canvasControl"));
    ASSERT_FALSE(TouchAllowed());
}

// A hint costs 150 coins, so 149 and 150 are the two sides of the limit: the first must be refused
// without an OK button, the second offered and then spent down to exactly 0.
TEST(Hint, AffordabilityAtTheLimit) {
    struct Case {
        int coins;
        const char* title;
        const char* content;
        bool ok;
    };
    for (const Case& c :
         {Case{149, "SORRY !", "THERE IS NOT ENOUGH COIN.", false},
          Case{150, "NEED HELP ?", "COST +150 COINS TO REVEAL ONE CIPHER.", true}}) {
        SCOPED_TRACE(c.coins);
        auto g = BootGame(1, 0, c.coins);
        OpenControlPanel(*g);
        EXPECT_EQ(TextOf(*g, "canvasControl/txtTotalCoin"), std::to_string(c.coins));
        Press(*g, "canvasControl/btnHint");
        // Two delays run one after the other. The first 0.1 s closes the control panel and fills
        // the alert, the second shows it, so for a moment neither is visible.
        g->Wait(0.1);
        EXPECT_FALSE(Shown(*g, "canvasControl"));
        EXPECT_FALSE(Shown(*g, "canvasAlert"));  // filled now, shown 0.1 s later
        g->Wait(0.1);
        ASSERT_TRUE(Shown(*g, "canvasAlert"));
        EXPECT_EQ(TextOf(*g, "canvasAlert/txtTitle"), c.title);
        EXPECT_EQ(TextOf(*g, "canvasAlert/txtContent"), c.content);
        EXPECT_EQ(Shown(*g, "canvasAlert/btnOk"), c.ok);
        EXPECT_FALSE(Shown(*g, "canvasAlert/txtContentFull"));
        EXPECT_FALSE(Shown(*g, "canvasAlert/imgGuide"));
        EXPECT_EQ(g->Prefs().GetInt("COUNT_SHOW_ALERT"), 1);
        // The refused case ends here: closing the alert must give touch back and leave the balance
        // at 149.
        if (!c.ok) {
            Press(*g, "canvasAlert/btnClose");
            g->Wait(0.1);
            EXPECT_FALSE(Shown(*g, "canvasAlert"));
            EXPECT_TRUE(TouchAllowed());
            EXPECT_EQ(g->Prefs().GetInt("TOTAL_COIN"), c.coins);
            continue;
        }
        // Counted before the confirmation, so that the blanks left after the reveal can be
        // compared with it.
        int unfilled = GameSceneCG::Inst->CountUnFilled();
        Press(*g, "canvasAlert/btnOk");
        g->Wait(0.1);
        EXPECT_FALSE(Shown(*g, "canvasAlert"));
        EXPECT_TRUE(TouchAllowed());
        EXPECT_TRUE(Logged(*g, "Show Hint."));
        // The store pays when the letter shows.
        EXPECT_EQ(g->Prefs().GetInt("TOTAL_COIN"), c.coins);
        // The reveal comes one second after the confirmation. Together with the 0.1 s already
        // waited this passes it, and the balance goes from 150 to 0 along with the letter.
        g->Wait(1.0);
        EXPECT_LT(GameSceneCG::Inst->CountUnFilled(), unfilled);  // the board revealed a letter
        EXPECT_EQ(g->Prefs().GetInt("TOTAL_COIN"), 0);
        EXPECT_EQ(TextOf(*g, "topFrame/txtTotalCoin"), "0");
    }
}

// The balance of 300 would cover two hints, so a second purchase could not hide behind a lack of
// coins: it would leave 0 instead of 150. The 1.3 s wait covers the button's delay and the full
// second before the reveal.
TEST(Hint, TwoQuickPressesOnOkBuyOneHint) {
    auto g = BootGame(1, 0, 300);
    Press(*g, "botFrame/btnHint");
    g->Wait(0.1);
    Press(*g, "canvasAlert/btnOk");
    Press(*g, "canvasAlert/btnOk");
    g->Wait(1.3);
    EXPECT_EQ(g->Prefs().GetInt("TOTAL_COIN"), 150);
    EXPECT_EQ(CountLogged(*g, "Show Hint."), 1);
}

// What the store would hold after a kill: the balance of its last save.
int SavedCoins(HeadlessGame& g) {
    // Works only for a game whose preferences are held in memory, as the static_cast is not
    // checked. A game given a prefsFile has to be read through FilePreferences instead. A balance
    // that was never saved counts as 0.
    const auto& saved = static_cast<MemoryPreferences&>(g.Prefs()).Saved();
    auto it = saved.find("TOTAL_COIN");
    return it == saved.end() ? 0 : std::get<std::int32_t>(it->second);
}

// Buys a hint from the frame's button; returns once it is confirmed (its one-second wait begun).
void BuyHint(HeadlessGame& g) {
    // Needs at least 150 coins in the displayed balance, otherwise the alert is the refusal and
    // the title check fails. The log check at the end is also met by an earlier purchase's line,
    // so it proves the confirmation only for the first hint since the logs were cleared.
    Press(g, "botFrame/btnHint");
    g.Wait(0.1);
    ASSERT_EQ(TextOf(g, "canvasAlert/txtTitle"), "NEED HELP ?");
    Press(g, "canvasAlert/btnOk");
    g.Wait(0.1);
    ASSERT_TRUE(Logged(g, "Show Hint."));
}

// The price leaves the balance at the confirmation: the label shows it and a second hint alert
// within the wait sees the balance without it; the store pays at the reveal.
TEST(Hint, ASecondHintWithinTheWaitSeesTheBalanceWithoutTheFirst) {
    // With 150 coins the first hint leaves 0 and the second must be refused. With 300 it leaves
    // 150, exactly the price, so the second must be offered.
    for (int coins : {150, 300}) {
        SCOPED_TRACE(coins);
        auto g = BootGame(1, 0, coins);
        const int unfilled = GameSceneCG::Inst->CountUnFilled();
        BuyHint(*g);
        EXPECT_EQ(TextOf(*g, "topFrame/txtTotalCoin"), std::to_string(coins - 150));
        // The label and the store differ on purpose during the wait: for 300 coins the label reads
        // 150 while the saved balance is still 300.
        EXPECT_EQ(SavedCoins(*g), coins);
        g->Wait(0.2);
        Press(*g, "botFrame/btnHint");
        g->Wait(0.1);
        const bool second = coins >= 300;
        EXPECT_EQ(TextOf(*g, "canvasAlert/txtTitle"), second ? "NEED HELP ?" : "SORRY !");
        EXPECT_EQ(Shown(*g, "canvasAlert/btnOk"), second);
        Press(*g, second ? "canvasAlert/btnOk" : "canvasAlert/btnClose");
        g->Wait(0.1);
        if (second) {
            EXPECT_EQ(TextOf(*g, "topFrame/txtTotalCoin"), "0");
        }
        // Long enough for the second hint's full second as well, so both payments are due: 150 -
        // 150 and 300 - 2 * 150 both end at 0.
        g->Wait(1.2);
        EXPECT_FALSE(Logged(*g, "Board: not enough coins for the hint"));
        EXPECT_EQ(g->Prefs().GetInt("TOTAL_COIN"), 0);
        EXPECT_EQ(SavedCoins(*g), 0);
        EXPECT_EQ(TextOf(*g, "topFrame/txtTotalCoin"), "0");
        // "Be kind.": one letter a hint, e or i, each in one blank.
        EXPECT_EQ(GameSceneCG::Inst->CountUnFilled(), unfilled - (second ? 2 : 1));
    }
}

// A hint whose screen goes before its reveal costs nothing, and nothing is written for it; one
// whose reveal comes first (back at 0.9 s: the screen changes 0.3 s later) is paid.
TEST(Hint, LeavingWithinTheWaitPaysOnlyForAShownLetter) {
    struct Case {
        const char* how;
        double at;  // seconds after the confirmation
        bool revealed;
    };
    // Going back takes 0.3 s, so a press at 0.5 s leaves at about 0.8 s, before the reveal at 1 s.
    // A restart at 0.5 s takes 0.1 s to open the panel and 0.1 s to act, and leaves at about 0.7
    // s.
    for (const Case& c :
         {Case{"back", 0.1, false}, Case{"back", 0.5, false}, Case{"back", 0.9, true},
          Case{"restart", 0.1, false}, Case{"restart", 0.5, false}}) {
        SCOPED_TRACE(std::string(c.how) + " at " + std::to_string(c.at));
        auto g = BootGame(1, 0, 150);
        const int unfilled = GameSceneCG::Inst->CountUnFilled();
        BuyHint(*g);
        g->Wait(c.at);
        if (std::string(c.how) == "back") {
            Press(*g, "topFrame/btnBack");
            g->Wait(0.5);
            ASSERT_EQ(g->GetRuntime().CurrentSceneName(), "LevelPackScene");
            // Opening a pack again brings back a game screen, so both ways of leaving end on a
            // fresh board and share the checks below.
            Press(*g, "btnPack_EASY");
        } else {
            Press(*g, "botFrame/btnControl");
            g->Wait(0.1);
            Press(*g, "canvasControl/btnReset");
        }
        g->Wait(0.5);
        ASSERT_NE(GameSceneCG::Inst.Get(), nullptr);
        // Only the 0.9 s case reaches the reveal, so only there are the 150 coins gone. In the
        // others the label of the new screen must show them again.
        const int coins = c.revealed ? 0 : 150;
        EXPECT_EQ(g->Prefs().GetInt("TOTAL_COIN"), coins);
        EXPECT_EQ(SavedCoins(*g), coins);
        EXPECT_EQ(TextOf(*g, "topFrame/txtTotalCoin"), std::to_string(coins));
        EXPECT_EQ(GameSceneCG::Inst->CountUnFilled(), unfilled);  // a new board either way
        EXPECT_EQ(Logged(*g, "Board: nothing to reveal, no coins taken"), false);
    }
}

// Killed half-way through the wait, with another save made during it: the file holds the
// price, and the game started again on it can buy the hint.
TEST(Hint, AKillWithinTheWaitLosesNothing) {
    ScratchDir dir;
    HeadlessOptions o = GameOptions();
    o.prefsFile = dir.File("prefs.dat");
    {
        // The inner scope ends this game before another one starts on the same file.
        auto g = BootGame(1, 0, 150, true, o);
        BuyHint(*g);
        g->Wait(0.2);
        // The first hint has already taken its price off the displayed balance, 150 - 150 = 0, so
        // this alert is a refusal. It is the second alert counted, after the hint's own, and its
        // save is the one that could wrongly write the lowered balance.
        Press(*g, "botFrame/btnHint");  // the refusal, counted and saved
        g->Wait(0.1);
        ASSERT_EQ(TextOf(*g, "canvasAlert/txtTitle"), "SORRY !");
        g->Wait(0.2);
        // What a kill now leaves is what the file holds.
        FilePreferences onDisk(*o.prefsFile);
        // A separate FilePreferences reads the file while the game still runs, so it sees what was
        // written and not what the game holds in memory.
        EXPECT_EQ(onDisk.GetInt("TOTAL_COIN"), 150);
        EXPECT_EQ(onDisk.GetInt("COUNT_SHOW_ALERT"), 2);
    }
    o.scene = "GameScene";
    HeadlessGame again(o);
    // Booted directly and not through BootGame, which is given a coin balance: here the 150 coins
    // have to come from the file.
    ASSERT_TRUE(again.Boot(Register));
    again.Frame();
    EXPECT_EQ(TextOf(again, "topFrame/txtTotalCoin"), "150");
    BuyHint(again);
    again.Wait(1.1);
    EXPECT_EQ(FilePreferences(*o.prefsFile).GetInt("TOTAL_COIN"), 0);
}

TEST(Reward, PaysIntoBalanceAndClosesTheMoreCoinAlert) {
    auto g = BootGame(1, 0, 20);
    Press(*g, "topFrame/btnMoreCoin");
    g->Wait(0.1);
    ASSERT_TRUE(Shown(*g, "canvasAlert"));
    ASSERT_FALSE(TouchAllowed());
    // The reward is paid twice, 20 + 150 = 170 and 170 + 150 = 320. The second time the alert is
    // already closed, and the payment must still arrive with touch left allowed.
    for (int expected : {170, 320}) {
        GameScene::Inst->RewardSuccess();
        EXPECT_EQ(g->Prefs().GetInt("TOTAL_COIN"), expected);
        EXPECT_EQ(TextOf(*g, "topFrame/txtTotalCoin"), std::to_string(expected));
        EXPECT_FALSE(Shown(*g, "canvasAlert"));
        EXPECT_TRUE(TouchAllowed());
    }
}

// Each control-panel button clicks at once and acts 0.1 s later.
struct ControlCase {
    const char* button;
    // Runs on the frame where the button's action happens. A check that expects a further delayed
    // step, such as an alert, has to wait for it itself.
    std::function<void(HeadlessGame&)> check;
};

TEST(ControlPanel, EveryButtonActsAfterItsDelay) {
    const std::vector<ControlCase> cases = {
        {"btnClose",
         [](HeadlessGame& g) {
             EXPECT_FALSE(Shown(g, "canvasControl"));
             EXPECT_TRUE(TouchAllowed());
         }},
        {"btnHint",
         [](HeadlessGame& g) {
             EXPECT_FALSE(Shown(g, "canvasControl"));
             g.Wait(0.1);
             EXPECT_EQ(TextOf(g, "canvasAlert/txtTitle"), "SORRY !");
             EXPECT_FALSE(TouchAllowed());
         }},
        {"btnMoreCoin",
         [](HeadlessGame& g) {
             EXPECT_FALSE(Shown(g, "canvasControl"));
             g.Wait(0.1);
             EXPECT_TRUE(Shown(g, "canvasAlert"));
             EXPECT_EQ(TextOf(g, "canvasAlert/txtTitle"), "NEED MORE COIN ?");
             EXPECT_EQ(TextOf(g, "canvasAlert/txtContent"),
                       "LET WATCH A QUICK VIDEO TO HAVE +150 COINS IN REWARD.");
             EXPECT_TRUE(Shown(g, "canvasAlert/btnOk"));
         }},
        {"btnClear",
         [](HeadlessGame& g) {
             EXPECT_FALSE(Shown(g, "canvasControl"));
             // Closing the panel does not give touch back in this case. It stays blocked for
             // another 0.1 s, until the board is cleared.
             EXPECT_FALSE(TouchAllowed());
             g.Wait(0.1);
             EXPECT_TRUE(Logged(g, "Clearing ..."));
             EXPECT_TRUE(TouchAllowed());
             EXPECT_EQ(Obj(g, "botFrame/btnClear").GetComponent<Image>()->color.a, 120);
         }},
        {"btnReset",
         [](HeadlessGame& g) {
             // One more frame lets the scene change take effect. The count is 2 because BootGame
             // made the first opening.
             g.Frame();
             EXPECT_EQ(g.Prefs().GetInt("COUNT_NEW_GAME"), 2);  // a second opening
             EXPECT_TRUE(TouchAllowed());
         }},
        {"btnHowToPlay",
         [](HeadlessGame& g) {
             EXPECT_FALSE(Shown(g, "canvasControl"));
             EXPECT_TRUE(Shown(g, "canvasCG_GuideHandGuesture"));
             EXPECT_FALSE(Shown(g, "canvasAlert"));
         }},
        {"btnHome",
         [](HeadlessGame& g) {
             g.Frame();
             EXPECT_EQ(g.GetRuntime().CurrentSceneName(), "LevelPackScene");
         }},
        {"btnRate",
         [](HeadlessGame& g) {
             ASSERT_EQ(g.Browser().opened.size(), 1u);
             EXPECT_EQ(g.Browser().opened[0], Common::androidURL);
             // Unlike the other buttons, this one leaves the panel open and touch blocked, so the
             // player returns to the same panel.
             EXPECT_TRUE(Shown(g, "canvasControl"));
             EXPECT_FALSE(TouchAllowed());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // A new game for each button, as several of them leave the scene, open an alert or change
        // the stored counters.
        auto g = BootGame(1, 0);
        OpenControlPanel(*g);
        // Opening the panel clicks too, so the button's own click is measured against the count
        // taken after that.
        const int clicks = Clicks(*g);
        Press(*g, std::string("canvasControl/") + c.button);
        EXPECT_EQ(Clicks(*g), clicks + 1);
        // Nothing yet one frame before the delay ends; the action comes on the next.
        g->Wait(0.1 - 1.0 / 60);
        // At 60 frames a second the delay of 0.1 s is six frames. Five have passed here, so the
        // panel must still be up, and the sixth brings the action.
        EXPECT_TRUE(Shown(*g, "canvasControl"));
        EXPECT_EQ(g->GetRuntime().CurrentSceneName(), "GameScene");
        g->Frame();
        c.check(*g);
    }
}

// Both presses land within the 0.1 s delay, so both actions run. Closing normally allows touch,
// but the hint's alert is on its way and must keep the gate shut until it is closed itself.
TEST(ControlPanel, HintThenCloseWithinTheDelayKeepsTouchBlocked) {
    auto g = BootGame(1, 0);
    OpenControlPanel(*g);
    Press(*g, "canvasControl/btnHint");
    Press(*g, "canvasControl/btnClose");
    g->Wait(0.25);
    EXPECT_FALSE(Shown(*g, "canvasControl"));
    EXPECT_TRUE(Shown(*g, "canvasAlert"));
    EXPECT_FALSE(TouchAllowed());
    Press(*g, "canvasAlert/btnClose");
    g->Wait(0.1);
    EXPECT_TRUE(TouchAllowed());
}

TEST(ControlPanel, CoinLabelShowsBalanceAtOpening) {
    auto g = BootGame(1, 0, 40);
    OpenControlPanel(*g);
    g->Frame();  // the panel's first start also reads the balance
    // Written straight to the store, past the game. The label must stay at 40, since it is read
    // when the panel opens and does not follow the balance.
    g->Prefs().SetInt("TOTAL_COIN", 190);
    g->Wait(0.5);
    EXPECT_EQ(TextOf(*g, "canvasControl/txtTotalCoin"), "40");
}

// Each round raises the alert counter by one and ends with the alert closed, so rounds can follow
// each other directly.
void ShowAndClose(HeadlessGame& g, const char* opener) {
    Press(g, opener);
    g.Wait(0.1);
    ASSERT_TRUE(Shown(g, "canvasAlert"));
    Press(g, "canvasAlert/btnClose");
    g.Wait(0.1);
    ASSERT_FALSE(Shown(g, "canvasAlert"));
}

TEST(AlertCounter, OnlyHintOrErrorAlertsTriggerTheInterstitial) {
    // Together the two counts pin the limit at twelve and show that it is a minimum. After 11
    // alerts the hint's is the twelfth. After 12 the limit is already reached, yet a coin alert
    // neither shows the interstitial nor resets the count, and the hint's alert as the thirteenth
    // still does both.
    for (int moreCoins : {11, 12}) {
        SCOPED_TRACE(moreCoins);
        auto g = BootGame(1, 0);
        for (int k = 0; k < moreCoins; ++k) {
            ShowAndClose(*g, "topFrame/btnMoreCoin");
        }
        EXPECT_EQ(g->Prefs().GetInt("COUNT_SHOW_ALERT"), moreCoins);
        EXPECT_FALSE(Logged(*g, "Show Ads."));
        Press(*g, "botFrame/btnHint");
        g->Wait(0.1);
        ASSERT_TRUE(Shown(*g, "canvasAlert"));
        EXPECT_EQ(g->Prefs().GetInt("COUNT_SHOW_ALERT"), 0);
        // The counter is back at 0 as soon as the alert shows, but the interstitial follows later,
        // between 0.2 s and 0.25 s after that point.
        g->Wait(0.2);
        EXPECT_FALSE(Logged(*g, "Show Ads."));
        g->Wait(0.05);
        EXPECT_TRUE(Logged(*g, "Show Ads."));
    }
}

TEST(Alerts, ErrorAlertKeepsKindButOffersNoVideo) {
    auto g = BootGame(1, 0);
    // Leaves MoreCoin behind as the alert's kind. The error alert does not replace it, so hiding
    // the OK button must not depend on the kind alone.
    ShowAndClose(*g, "topFrame/btnMoreCoin");
    GameFace::Inst->ShowCGAlert("Sorry !", "There is 1 letter filled wrong !");
    g->Wait(0.1);
    EXPECT_EQ(TextOf(*g, "canvasAlert/txtTitle"), "Sorry !");
    EXPECT_EQ(TextOf(*g, "canvasAlert/txtContentFull"), "There is 1 letter filled wrong !");
    EXPECT_FALSE(Shown(*g, "canvasAlert/btnOk"));
    EXPECT_FALSE(Shown(*g, "canvasAlert/txtContent"));
    EXPECT_EQ(Obj(*g, "canvasAlert").GetComponent<Alert>()->byAct, Common::MoreCoin);
    // Two requests without a wait between them: the alert that appears after the delay must carry
    // the later one's text, the guide's.
    GameFace::Inst->ShowCWAlert("oops");
    GameFace::Inst->ShowGuide();
    g->Wait(0.1);
    EXPECT_EQ(TextOf(*g, "canvasAlert/txtTitle"), "HOW TO PLAY ?");
    EXPECT_TRUE(TextOf(*g, "canvasAlert/txtContentFull").starts_with("FILL LETTERS INTO BLANK"));
}

TEST(Guide, CloseStoresNothingAndAllowsTouchAtOnce) {
    // With the first play not yet done the guide opens by itself and blocks touch.
    auto g = BootGame(1, 0, 0, /*firstPlayDone=*/false);
    ASSERT_TRUE(Shown(*g, "canvasCG_GuideHandGuesture"));
    ASSERT_FALSE(TouchAllowed());
    Press(*g, "canvasCG_GuideHandGuesture/btnClose");
    // Touch comes back at the press, while the guide itself stays visible for another 0.1 s.
    EXPECT_TRUE(TouchAllowed());
    EXPECT_TRUE(Shown(*g, "canvasCG_GuideHandGuesture"));
    g->Wait(0.1);
    EXPECT_FALSE(Shown(*g, "canvasCG_GuideHandGuesture"));
    // Closing the guide must not be what records it as seen, so the key is still absent.
    EXPECT_FALSE(g->Prefs().HasKey("CG_HAND_GUESTURE"));
}

TEST(TouchGate, FrameButtonsIgnorePressesSilently) {
    for (const char* button : {"topFrame/btnBack", "botFrame/btnClear", "botFrame/btnControl",
                               "botFrame/btnHint", "botFrame/btnHelp", "topFrame/btnMoreCoin"}) {
        SCOPED_TRACE(button);
        auto g = BootGame(1, 0);
        // The gate is shut directly, with no panel open, so nothing but the flag can hold the
        // buttons back.
        GameScene::Inst->touchAllowed = false;
        Press(*g, button);
        // Longer than the 0.1 s of the frame's buttons and the 0.3 s of the back button, so an
        // action that was merely delayed would show up.
        g->Wait(0.5);
        EXPECT_EQ(Clicks(*g), 0);
        EXPECT_EQ(g->GetRuntime().CurrentSceneName(), "GameScene");
        EXPECT_FALSE(Shown(*g, "canvasControl"));
        EXPECT_FALSE(Shown(*g, "canvasAlert"));
        EXPECT_FALSE(Shown(*g, "canvasCG_GuideHandGuesture"));
        EXPECT_FALSE(Logged(*g, "Clearing ..."));
    }
}

TEST(TouchGate, SolvedBoardLocksTheFrame) {
    auto g = BootGame(1, 0);
    SolveBoard(*g);
    EXPECT_FALSE(TouchAllowed());
    // Taken after the board is solved, so that clicks made while solving it do not count.
    const int clicks = Clicks(*g);
    Press(*g, "topFrame/btnBack");
    Press(*g, "botFrame/btnControl");
    g->Wait(0.5);
    EXPECT_EQ(Clicks(*g), clicks);
    EXPECT_EQ(g->GetRuntime().CurrentSceneName(), "GameScene");
}

TEST(Frame, ClearButtonActsAfterItsDelayAndAlphaKeepsColour) {
    auto g = BootGame(1, 0);
    Image* img = Obj(*g, "botFrame/btnClear").GetComponent<Image>();
    // A copy, not a reference: the calls below change the image's alpha, and the red, green and
    // blue have to be compared with what they were before.
    const Color32 before = img->color;
    GameFace::Inst->SetBtnClearAlphaVal(0);
    EXPECT_EQ(img->color, (Color32{before.r, before.g, before.b, 0}));
    GameFace::Inst->SetBtnClearAlphaVal(255);
    EXPECT_EQ(img->color.a, 255);
    Press(*g, "botFrame/btnClear");
    EXPECT_FALSE(Logged(*g, "Clearing ..."));
    g->Wait(0.1);
    EXPECT_TRUE(Logged(*g, "Clearing ..."));
    // The clear action itself sets the button's alpha to 120, replacing the 255 given above.
    EXPECT_EQ(img->color.a, 120);
}

TEST(Frame, ShowOnControlNeitherBlocksTouchNorRefreshesCoins) {
    auto g = BootGame(1, 0, 30);
    // The first opening, through the button, fills the coin label with 30, the value expected to
    // remain at the end.
    OpenControlPanel(*g);
    Press(*g, "canvasControl/btnClose");
    g->Wait(0.1);
    ASSERT_TRUE(TouchAllowed());
    g->Prefs().SetInt("TOTAL_COIN", 60);
    // Called directly, not through the button. Blocking touch and reading the balance therefore
    // belong to the button's path: the panel shows, but touch stays allowed and the label keeps 30
    // although the store holds 60.
    GameScene::Inst->ShowControlPanel();
    g->Wait(0.1);
    EXPECT_TRUE(Shown(*g, "canvasControl"));
    EXPECT_TRUE(TouchAllowed());
    EXPECT_EQ(TextOf(*g, "canvasControl/txtTotalCoin"), "30");
}

}  // namespace
}  // namespace qm::test

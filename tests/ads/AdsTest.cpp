// Interstitial slots, the rewarded-network choice, re-requests and reward payment, driven through
// a scripted advert network.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdSettings.h"
#include "ads/AdvertObjects.h"
#include "ads/CommonAds.h"
#include "ads/InterAdsDouble.h"
#include "ads/NetworkRewardAds.h"
#include "ads/RewardAds.h"
#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "progress/Common.h"
#include "puzzle/RandomSource.h"
#include "screens/GameScene.h"
#include "tests/ads/ScriptedAds.h"

namespace qm {
namespace {

using test::ScriptedAdNetwork;

// Exercises the advert objects against a scripted network that records requests and shows, and
// reports loads, failures and rewards only when a test tells it to. The fixture points the
// process-wide settings and preferences at its own members, and a test boots the "Splash" scene to
// create the advert objects. Tests then act through CommonAds or the objects' Inst pointers and
// check the recorded calls, the log lines and the coins in the preferences. A request has to exist
// before its load can be finished, so the order of calls within a test matters.
const std::string kUnit0 = "PLACEHOLDER-interstitial-unit-0";
// Both ids have to equal the defaults in AdSettings, because SetUp applies those and the tests
// look requests up by id.
const std::string kUnit1 = "PLACEHOLDER-interstitial-unit-1";

// Each test gets fresh members, but the advert settings and the preferences pointer are shared by
// the whole process and so are set and reset around it.
class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Starts from the built-in values, whatever settings were in force before.
        ApplyAdSettings(AdSettings{});
        Common::SetPrefs(&prefs);
        Services s;
        s.preferences = &prefs;
        s.random = &random;
        // The same object plays both networks: ads serves interstitials and the first rewarded
        // network, videoAds the second.
        s.ads = &net;
        s.videoAds = &net;
        rt.SetServices(s);
        rt.RegisterScene("Splash", [](Runtime& r) { MakeAdvertObjects(r); });
        // An empty scene to leave for, which shows what survives a scene change.
        rt.RegisterScene("Other", [](Runtime&) {});
    }
    void TearDown() override {
        // The preferences are a member about to be destroyed, so the shared pointer must not
        // outlive them.
        Common::SetPrefs(nullptr);
        ApplyAdSettings(AdSettings{});
    }
    void Boot() { ASSERT_TRUE(rt.Boot("Splash")); }

    // Both interstitial slots requested and loaded.
    void LoadBothSlots() {
        // The requests must be made first, since LastInterstitial can only find a slot that was
        // requested.
        CommonAds::CreateAds();
        net.LastInterstitial(kUnit0)->FinishLoad();
        net.LastInterstitial(kUnit1)->FinishLoad();
    }
    // This is the latest request, so call it again after CreateAndLoad; a reference taken earlier
    // means the replaced advert.
    test::ScriptedRewarded& FirstNetworkAd() { return *net.LastRewarded(); }
    int Coins() const { return prefs.GetInt(Common::KEY_TOTAL_COIN); }

    MemoryLogSink logs;
    ScopedLogSink logScope{&logs};
    MemoryPreferences prefs;
    ScriptedRandom random;
    ScriptedAdNetwork net;
    Runtime rt;  // last: its objects go before the services they use
};

TEST_F(AdsTest, ShowAdsShowsSlotsInOrderThenRequestsBoth) {
    Boot();
    EXPECT_TRUE(net.interstitials.empty()) << "nothing is requested before the game screen";
    int loadedEvents = 0;
    InterAdsDouble::Inst->OnAdLoadedEvent.Subscribe([&] { ++loadedEvents; });
    LoadBothSlots();
    ASSERT_EQ(net.interstitials.size(), 2u);
    EXPECT_EQ(loadedEvents, 2);

    // Kept from here on, so the checks below follow these two requests even after newer ones
    // exist.
    auto* slot0 = net.LastInterstitial(kUnit0);
    auto* slot1 = net.LastInterstitial(kUnit1);
    CommonAds::ShowAds();
    EXPECT_EQ(slot0->shows, 1);
    EXPECT_TRUE(slot0->destroyed) << "a shown slot is destroyed at once";
    EXPECT_EQ(slot1->shows, 0);

    CommonAds::ShowAds();
    EXPECT_EQ(slot1->shows, 1);
    EXPECT_EQ(net.interstitials.size(), 2u) << "nothing is re-requested while one was shown";

    // Both slots are used up, so this call shows nothing and requests again: 2 + 2 = 4 requests.
    CommonAds::ShowAds();
    ASSERT_EQ(net.interstitials.size(), 4u) << "the third show requests both slots";
    EXPECT_EQ(net.interstitials[2]->unitId, kUnit0);
    EXPECT_EQ(net.interstitials[3]->unitId, kUnit1);
    EXPECT_EQ(net.interstitials[2]->loads, 1);
    EXPECT_EQ(net.interstitials[3]->shows, 0);
}

// Runs the four combinations of loaded slots. Slot 0 wins when both are ready, and slot 1 is used
// only when slot 0 is not loaded.
TEST_F(AdsTest, ShowAdsPicksTheFirstLoadedSlot) {
    struct Case {
        bool loaded0, loaded1;
        int shown;  // -1: none
    };
    for (Case c : {Case{true, true, 0}, Case{false, true, 1}, Case{true, false, 0},
                   Case{false, false, -1}}) {
        SCOPED_TRACE(testing::Message() << c.loaded0 << c.loaded1);
        // Emptied so that the request counts below start from zero in each round.
        net.interstitials.clear();
        // The advert objects stay alive between rounds, so only the first round boots.
        if (!InterAdsDouble::Inst)
            Boot();
        // Drops the last round's slots. After the first case slot 1 is still loaded, and CreateAds
        // would keep it instead of requesting it anew.
        InterAdsDouble::Inst->interstitials = {};
        CommonAds::CreateAds();
        auto* s0 = net.LastInterstitial(kUnit0);
        auto* s1 = net.LastInterstitial(kUnit1);
        if (c.loaded0)
            s0->FinishLoad();
        if (c.loaded1)
            s1->FinishLoad();
        CommonAds::ShowAds();
        EXPECT_EQ(s0->shows, c.shown == 0 ? 1 : 0);
        EXPECT_EQ(s1->shows, c.shown == 1 ? 1 : 0);
        // With nothing loaded, ShowAds itself requests both slots, which makes 2 + 2 = 4;
        // otherwise the count stays at 2.
        EXPECT_EQ(net.interstitials.size(), c.shown < 0 ? 4u : 2u);
    }
}

TEST_F(AdsTest, CreateAdsReplacesOnlyWhatIsNotLoaded) {
    Boot();
    CommonAds::CreateAds();
    // Slot 0 is left pending while slot 1 is loaded, so one CreateAds call meets both states.
    auto* pending0 = net.LastInterstitial(kUnit0);
    net.LastInterstitial(kUnit1)->FinishLoad();
    CommonAds::CreateAds();
    EXPECT_TRUE(pending0->destroyed) << "a pending request is replaced";
    EXPECT_NE(net.LastInterstitial(kUnit0), pending0);
    EXPECT_EQ(net.interstitials.size(), 3u) << "the loaded slot 1 is kept";

    // Slot 0 shown, slot 1 still loaded: the next opening requests slot 0 only.
    net.LastInterstitial(kUnit0)->FinishLoad();
    CommonAds::ShowAds();
    CommonAds::CreateAds();
    // Three requests so far and one more for slot 0 make 4; a fifth would mean that the loaded
    // slot 1 was replaced.
    EXPECT_EQ(net.interstitials.size(), 4u);
    EXPECT_EQ(net.interstitials.back()->unitId, kUnit0);

    // A failed load leaves the slot unavailable until the next CreateAds.
    net.interstitials.back()->FailLoad("no fill");
    EXPECT_FALSE(InterAdsDouble::Inst->IsThisInterAvailable(0));
    // Asking for a slot that is not available must end in a log line, not in a show.
    InterAdsDouble::Inst->ShowInterstitialAd(0);
    EXPECT_TRUE(logs.Contains("Interstitial ad is not ready yet"));
}

TEST_F(AdsTest, AdvertObjectsAreMadeOnceAndSurviveSceneChanges) {
    Boot();
    // Raw pointers are kept to prove identity later: the same objects must still be there, not
    // equal replacements.
    auto* inter = InterAdsDouble::Inst.Get();
    auto* video = RewardAds::Inst.Get();
    auto* first = NetworkRewardAds::Inst.Get();
    ASSERT_TRUE(inter && video && first);
    rt.LoadScene("Other");
    rt.RunOneFrame(0.1);
    rt.LoadScene("Splash");  // makes a second set, which removes itself
    rt.RunOneFrame(0.1);
    rt.RunOneFrame(0.1);
    EXPECT_EQ(InterAdsDouble::Inst.Get(), inter);
    EXPECT_EQ(RewardAds::Inst.Get(), video);
    EXPECT_EQ(NetworkRewardAds::Inst.Get(), first);
    EXPECT_EQ(rt.FindAll("InterAdsDouble").size(), 1u);
    // Startup work would give a duplicate away: a second initialisation here, or a second rewarded
    // request below.
    EXPECT_EQ(net.initializeCalls, 1) << "the duplicate never started";
    EXPECT_EQ(net.rewarded.size(), 1u);
}

// Each row of the table fails one condition on the way to initialisation, and the last one passes
// them all. The expected log line tells which condition stopped it, and inits whether the network
// was called.
TEST_F(AdsTest, InitRewardAdsStopsAtEachMissingCondition) {
    struct Case {
        const char* name;
        std::string gameId;
        bool supported, initialized;
        LogLevel level;
        const char* line;
        int inits;
    };
    const Case cases[] = {
        {"empty id", "", true, false, LogLevel::Error, "game id is empty", 0},
        {"unsupported", "g", false, false, LogLevel::Warning, "not supported", 0},
        {"already", "g", true, true, LogLevel::Info, "already initialised", 0},
        {"fresh", "g-42", true, false, LogLevel::Info, "game id g-42, test mode disabled", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdSettings s;
        s.androidRewardGameId = c.gameId;
        ApplyAdSettings(s);
        net.supported = c.supported;
        net.initialized = c.initialized;
        // The network object is shared by the cases, so what it recorded is cleared before each
        // one.
        net.initializeCalls = 0;
        net.listener = nullptr;
        logs.Clear();
        // Initialisation happens as the objects start, so each case boots a runtime of its own
        // with the settings and network state set just above.
        Runtime local;
        Services sv;
        sv.videoAds = &net;
        sv.ads = &net;
        local.SetServices(sv);
        local.RegisterScene("Splash", [](Runtime& r) { MakeAdvertObjects(r); });
        ASSERT_TRUE(local.Boot("Splash"));
        bool found = false;
        for (const auto& l : logs.Lines()) {
            // Level and text must match on the same line; the right words at another level do not
            // count.
            found = found || (l.level == c.level && l.text.find(c.line) != std::string::npos);
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(net.initializeCalls, c.inits);
        // The listener was cleared above, so it may be set again only by the case that
        // initialises.
        EXPECT_EQ(net.listener != nullptr, c.inits == 1);
        if (c.inits == 1) {
            EXPECT_EQ(net.gameId, "g-42");
            EXPECT_FALSE(net.testMode);
        }
    }
}

// When both networks are ready a random draw decides: 1 takes the first and 0 the second. When
// only one is ready it is used without a draw, and when none is, a log line is all that happens.
TEST_F(AdsTest, CallRewardChoosesAReadyNetwork) {
    struct Case {
        const char* name;
        bool second, first;
        int draw;  // -1: no draw expected
        int firstShows, secondShows;
    };
    const Case cases[] = {
        {"both, draw 1", true, true, 1, 1, 0},  {"both, draw 0", true, true, 0, 0, 1},
        {"second only", true, false, -1, 0, 1}, {"first only", false, true, -1, 1, 0},
        {"none", false, false, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!RewardAds::Inst)
            Boot();
        // Gives every case a new, unloaded advert, so neither readiness nor the show count carries
        // over from the case before.
        NetworkRewardAds::Inst->CreateAndLoad();
        if (c.first)
            FirstNetworkAd().FinishLoad();
        net.ready.clear();
        net.videoShows.clear();
        if (c.second)
            net.ready.insert("rewardedVideo");
        // A number is queued only where a draw is expected.
        if (c.draw >= 0)
            random.Push(c.draw);
        logs.Clear();
        CommonAds::CallReward();
        // Nothing left over shows that the queued draw was really used, and that the choice was
        // not fixed.
        EXPECT_EQ(random.Left(), 0u);
        EXPECT_EQ(FirstNetworkAd().shows, c.firstShows);
        EXPECT_EQ(static_cast<int>(net.videoShows.size()), c.secondShows);
        EXPECT_EQ(logs.Contains("No RewardAds available."), !c.first && !c.second);
    }
}

TEST_F(AdsTest, CheckRewardsReRequestsWhatIsNotReady) {
    Boot();
    ASSERT_EQ(net.rewarded.size(), 1u) << "the first network loads when its object starts";
    EXPECT_EQ(net.rewarded[0]->unitId, "PLACEHOLDER-rewarded-unit");
    EXPECT_EQ(net.initializeCalls, 1);

    CommonAds::CheckRewards();  // still loading: replaced; video not ready: initialised again
    EXPECT_EQ(net.rewarded.size(), 2u);
    EXPECT_EQ(net.initializeCalls, 2);

    FirstNetworkAd().FinishLoad();
    net.ready.insert("rewardedVideo");
    CommonAds::CheckRewards();
    // With both networks ready the counts must not move; another request would throw away a loaded
    // advert.
    EXPECT_EQ(net.rewarded.size(), 2u);
    EXPECT_EQ(net.initializeCalls, 2);
}

// Covers the three results a video can report. Only a finished one pays; a skipped or failed one
// logs a line and initialises the network again.
TEST_F(AdsTest, SecondNetworkResults) {
    struct Case {
        ShowResult result;
        int coins, rewardCount, inits;
        bool failedLine;
    };
    for (Case c :
         {Case{ShowResult::Finished, 150, 1, 0, false}, Case{ShowResult::Skipped, 0, 0, 1, true},
          Case{ShowResult::Failed, 0, 0, 1, true}}) {
        SCOPED_TRACE(static_cast<int>(c.result));
        // Assigned in place, so the pointer given to SetPrefs stays valid while the coins return
        // to zero.
        prefs = MemoryPreferences();
        if (!RewardAds::Inst)
            Boot();
        net.ready.insert("rewardedVideo");
        logs.Clear();
        // The calls add up over the cases, so each case checks the difference from this point.
        int before = net.initializeCalls;
        RewardAds::Inst->WatchReward();
        ASSERT_EQ(net.videoShows.back(), "rewardedVideo");
        net.Finish(c.result, "anotherPlacement");  // the placement is not compared
        net.Finish(c.result);                      // a repeated report for the same video
        // Two reports came in for one video, so 150 and not 300 shows that the second was ignored;
        // the initialisation count checks the same for failures.
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(prefs.GetInt(Common::KEY_REWARD_COUNT), c.rewardCount);
        EXPECT_EQ(net.initializeCalls - before, c.inits);
        EXPECT_EQ(logs.Contains("Reward failed."), c.failedLine);
    }
}

TEST_F(AdsTest, WatchRewardWhenNotReadyInitialisesAgain) {
    Boot();
    RewardAds::Inst->WatchReward();
    EXPECT_TRUE(net.videoShows.empty());
    // One call from the start of the object and one from the refused watch.
    EXPECT_EQ(net.initializeCalls, 2);
    EXPECT_TRUE(logs.Contains("RewardAds: rewarded videos are not ready"));
}

// The amount the network reports reaches the log but not the balance: 0, 0.5 and 5000 all pay 150.
TEST_F(AdsTest, FirstNetworkRewardPaysExactly150OncePerVideo) {
    Boot();
    for (double amount : {0.0, 1.0, 10.0, 0.5, 5000.0}) {
        SCOPED_TRACE(amount);
        prefs = MemoryPreferences();
        NetworkRewardAds::Inst->CreateAndLoad();
        // Taken after CreateAndLoad, so it refers to the advert of this round.
        auto& ad = FirstNetworkAd();
        ad.FinishLoad();
        NetworkRewardAds::Inst->WatchRewardAd();
        ASSERT_EQ(ad.shows, 1);
        ad.Earn(amount);
        ad.Earn(amount);  // the network reports the same video twice
        ad.Close();
        EXPECT_EQ(Coins(), 150);
        EXPECT_EQ(prefs.GetInt(Common::KEY_REWARD_COUNT), 1);
    }
    // Whole amounts are logged without decimals, so 10.0 appears as 10, while 0.5 keeps its
    // fraction.
    EXPECT_TRUE(logs.Contains("HandleRewardedAdRewarded event received for 10 coins"));
    EXPECT_TRUE(logs.Contains("HandleRewardedAdRewarded event received for 0.5 coins"));
    EXPECT_TRUE(logs.Contains("HandleRewardedAdClosed event received"));

    // A second video in the same visit pays again.
    NetworkRewardAds::Inst->CreateAndLoad();
    FirstNetworkAd().FinishLoad();
    NetworkRewardAds::Inst->WatchRewardAd();
    FirstNetworkAd().Earn(10);
    // The preferences were not reset after the last round, so its 150 and this 150 make 300.
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(prefs.GetInt(Common::KEY_REWARD_COUNT), 2);
}

TEST_F(AdsTest, FirstNetworkFailuresAreLoggedAndPayNothing) {
    Boot();
    FirstNetworkAd().FailLoad("timeout");
    EXPECT_TRUE(logs.Contains("HandleRewardedAdFailedToLoad event received with message: timeout"));
    // The show failure is reported on the same advert, although its load has already failed, to
    // reach the second handler.
    FirstNetworkAd().FailShow("busy");
    EXPECT_TRUE(logs.Contains("HandleRewardedAdFailedToShow event received with message: busy"));
    EXPECT_TRUE(logs.Contains("Reward failed."));
    EXPECT_EQ(Coins(), 0);
    // The key must be absent altogether, which is stricter than a count of 0.
    EXPECT_FALSE(prefs.HasKey(Common::KEY_REWARD_COUNT));
}

// Pays one reward while a game screen exists and one after it has gone. The sum must come out the
// same way on both paths, with no payment lost or doubled.
TEST_F(AdsTest, RewardIsPaidWithOrWithoutAGameScreen) {
    rt.RegisterScene("GameScene", [](Runtime& r) {
        // Hidden, so only Awake runs: enough for Inst and the payment.
        GameObject& o = r.CreateObject("GameScene");
        o.SetActive(false);
        o.AddComponent<GameScene>();
    });
    Boot();
    // Starting from 7 shows that the reward is added to the balance and does not overwrite it: 7 +
    // 150 = 157.
    prefs.SetInt(Common::KEY_TOTAL_COIN, 7);
    rt.LoadScene("GameScene");
    rt.RunOneFrame(0.1);
    ASSERT_TRUE(GameScene::Inst);
    // Closed on purpose, so the check after the reward can see it opened again.
    GameScene::Inst->touchAllowed = false;

    FirstNetworkAd().FinishLoad();
    CommonAds::CallReward();
    FirstNetworkAd().Earn(10);
    EXPECT_EQ(Coins(), 157) << "paid once, by the game screen";
    EXPECT_TRUE(GameScene::Inst->touchAllowed);

    // The player leaves during the next video: the reward still reaches the balance.
    NetworkRewardAds::Inst->CreateAndLoad();
    FirstNetworkAd().FinishLoad();
    CommonAds::CallReward();
    // The scene changes between showing the video and earning its reward, so the screen that was
    // there at the call is gone when the payment comes.
    rt.LoadScene("Other");
    rt.RunOneFrame(0.1);
    ASSERT_FALSE(GameScene::Inst);
    FirstNetworkAd().Earn(10);
    // The earlier 157 plus 150; the payment no longer depends on the game screen.
    EXPECT_EQ(Coins(), 307);
    EXPECT_EQ(prefs.GetInt(Common::KEY_REWARD_COUNT), 2);
    // Looks at the saved values as well, since a reward that was only set could be lost on exit.
    EXPECT_TRUE(prefs.Saved().count(std::string(Common::KEY_TOTAL_COIN)));
}

TEST_F(AdsTest, SettingsFileGivesIdsAndStoreAddress) {
    // myPlacementId is a number here instead of a string, to show that one value of the wrong type
    // does not reject the rest.
    auto s = ParseAdSettings(R"({
        "store": {"androidURL": "https://store.invalid/x"},
        "ads": {"androidInterAdsIdArr": ["i0", "i1"], "rewardedUnitId": "r",
                "androidRewardGameId": "g", "testMode": true, "myPlacementId": 5}})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->androidInterAdsIdArr[1], "i1");
    EXPECT_EQ(s->rewardedUnitId, "r");
    EXPECT_EQ(s->androidRewardGameId, "g");
    EXPECT_TRUE(s->testMode);
    EXPECT_EQ(s->myPlacementId, "rewardedVideo") << "a mistyped key keeps its default";
    // Applied before Boot, because the rewarded advert is requested and the video network
    // initialised while the objects start.
    ApplyAdSettings(*s);
    EXPECT_EQ(Common::androidURL, "https://store.invalid/x");
    Boot();
    CommonAds::CreateAds();
    EXPECT_EQ(net.interstitials[0]->unitId, "i0");
    EXPECT_EQ(net.rewarded[0]->unitId, "r");
    EXPECT_TRUE(net.testMode);

    // Text that does not parse gives an empty result, unlike a file with a single mistyped value.
    EXPECT_FALSE(ParseAdSettings("not json"));
    // The packaged file: placement and test mode as shipped.
    TextResources packaged{std::filesystem::path(QM_DATA_ROOT)};
    auto text = ReadSettings(&packaged);
    ASSERT_TRUE(text);
    // This changes the process-wide settings again; TearDown puts the defaults back.
    auto shipped = LoadAndApplyAdSettings(&*text);
    EXPECT_EQ(shipped.myPlacementId, "rewardedVideo");
    EXPECT_FALSE(shipped.testMode);
    EXPECT_NE(shipped.androidRewardGameId.find("PLACEHOLDER"), std::string::npos);
}

// The built-in settings are the shipped file's: a missing or broken file changes nothing.
TEST(AdSettingsDefaults, AreTheShippedFilesValues) {
    std::ifstream in(QM_SETTINGS_SOURCE);
    // Stops here with the path in the message, since parsing a file that did not open would only
    // hide the cause.
    ASSERT_TRUE(in) << QM_SETTINGS_SOURCE;
    const nlohmann::json file = nlohmann::json::parse(in);
    // Default-constructed and never applied, so the comparison is with the values built into the
    // struct.
    const AdSettings d;
    EXPECT_EQ(file["store"]["androidURL"], d.androidURL);
    EXPECT_EQ(d.androidURL, Common::kStoreAddressPlaceholder);
    const nlohmann::json& ads = file["ads"];
    // Compared as whole arrays, so a missing, extra or reordered id fails too.
    EXPECT_EQ(ads["androidInterAdsIdArr"],
              nlohmann::json(std::vector<std::string>(d.androidInterAdsIdArr.begin(),
                                                      d.androidInterAdsIdArr.end())));
    EXPECT_EQ(ads["rewardedUnitId"], d.rewardedUnitId);
    EXPECT_EQ(ads["androidRewardGameId"], d.androidRewardGameId);
    EXPECT_EQ(ads["iOSRewardGameId"], d.iOSRewardGameId);
    EXPECT_EQ(ads["testMode"], d.testMode);
    EXPECT_EQ(ads["myPlacementId"], d.myPlacementId);
}

}  // namespace
}  // namespace qm

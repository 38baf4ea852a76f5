// The demo advert network with the game's advert objects: delayed loads, delivery on the main
// thread from a worker thread, and the full-screen advert over the game.
#include <thread>

#include <gtest/gtest.h>

#include "ads/AdSettings.h"
#include "ads/AdvertObjects.h"
#include "ads/CommonAds.h"
#include "ads/InterAdsDouble.h"
#include "ads/NetworkRewardAds.h"
#include "ads/RewardAds.h"
#include "platform/Log.h"
#include "platform/adsdemo/DemoAdNetwork.h"
#include "platform/adsdemo/DemoAdSettings.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Widgets.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "progress/Common.h"
#include "puzzle/RandomSource.h"

namespace qm {
namespace {

using Kind = DemoAdNetwork::ShowKind;
constexpr double kFrame = 1.0 / 60.0;

// Boots a runtime whose "Splash" scene makes the advert objects, with one DemoAdNetwork behind
// both advert clients. Time moves only when a test runs frames, so delays are counted in frames of
// 1/60 s. The Inst pointers, demo and Coins() are used only after Start has installed the
// preferences and booted.
class DemoNetworkTest : public ::testing::Test {
  protected:
    // The assertion at the end returns from Start alone, so a failed boot is recorded but the
    // calling test carries on.
    void Start(DemoAdSettings settings) {
        ApplyAdSettings(AdSettings{});
        Common::SetPrefs(&prefs);
        demo = std::make_unique<DemoAdNetwork>(rt, settings);
        Services s;
        s.preferences = &prefs;
        s.random = &random;
        // The same object serves as the rewarded/interstitial client and as the video client, so
        // Showing() tells which of the two paths was taken.
        s.ads = demo.get();
        s.videoAds = demo.get();
        rt.SetServices(s);
        rt.RegisterScene("Splash", [](Runtime& r) { MakeAdvertObjects(r); });
        // A scene whose full-screen button would take every press if the advert let it.
        rt.RegisterScene("Busy", [this](Runtime& r) {
            GameObject& b = r.CreateObject("BusyButton");
            auto& w = b.AddComponent<Widget>();
            w.fillScreen = true;
            b.AddComponent<Image>();
            b.AddComponent<Button>().AddListener([this] { ++busyClicks; });
        });
        ASSERT_TRUE(rt.Boot("Splash"));
    }
    // The network holds a reference to the runtime, and Common holds a bare pointer to the prefs
    // member, so both ties are cut before the fixture's members are destroyed.
    void TearDown() override {
        demo.reset();
        Common::SetPrefs(nullptr);
    }
    void Run(double seconds) {
        // The small tolerance absorbs rounding in the summed frame times: Run(0.1) gives 6 frames,
        // not a seventh when the sum falls just short of 0.1.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            rt.RunOneFrame(kFrame);
        }
    }
    // Press and release at the centre of a widget, as a player would.
    void Tap(std::string_view name) {
        GameObject* o = rt.Find(name);
        ASSERT_TRUE(o) << name;
        // The centre is measured once, before the press, so the release lands on the same point
        // even if the widget moves or vanishes in between. The object must carry a Widget.
        Vec2 c = o->GetComponent<Widget>()->ScreenRect().Center();
        rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, c));
        // Press and release each get their own frame, so a Tap also advances the clock by 2/60 s,
        // which counts towards any countdown that is running.
        rt.RunOneFrame(kFrame);
        rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, c));
        rt.RunOneFrame(kFrame);
    }
    Vec2 ScreenCentre() const {
        return {static_cast<float>(rt.ScreenWidth()) / 2,
                static_cast<float>(rt.ScreenHeight()) / 2};
    }
    int Coins() const { return prefs.GetInt(Common::KEY_TOTAL_COIN); }

    // Declaration order matters from here on: members are destroyed in reverse, so the runtime
    // goes before the preferences and random source its services point to, and the log scope goes
    // before its sink.
    MemoryLogSink logs;
    ScopedLogSink logScope{&logs};
    MemoryPreferences prefs;
    ScriptedRandom random;
    int busyClicks = 0;
    Runtime rt;
    std::unique_ptr<DemoAdNetwork> demo;  // after the runtime: it goes first
};

// Short times that the tests' Run calls are built around: with a load delay of 0.5 s, Run(0.4)
// ends before a load completes and Run(0.6) after it.
DemoAdSettings Quick() {
    DemoAdSettings s;
    s.loadDelaySeconds = 0.5;
    s.interstitialCloseAfterSeconds = 1;
    s.videoSeconds = 2;
    return s;
}

TEST_F(DemoNetworkTest, WorkerThreadLoadIsDeliveredOnTheMainThread) {
    DemoAdSettings s = Quick();
    s.deliverOnWorkerThread = true;
    s.loadDelaySeconds = 0;
    Start(s);
    auto ad = NetworkRewardAds::Inst->rewardedAd;
    ASSERT_TRUE(ad);
    std::thread::id seenOn;
    // Subscribing after Start is early enough because the result waits for the next frame. If the
    // event were never raised, seenOn would stay the id of no thread and the comparison below
    // would fail.
    ad->OnAdLoaded.Subscribe([&] { seenOn = std::this_thread::get_id(); });

    demo->WaitForWorkers();  // the worker has finished and handed over its result
    EXPECT_FALSE(NetworkRewardAds::Inst->IsRewardAdAvailable()) << "nothing changes off the queue";
    EXPECT_FALSE(logs.Contains("HandleRewardedAdLoaded event received"));

    // One frame drains the queue, and with it the state, the event and the log line all change
    // together on this thread.
    rt.RunOneFrame(kFrame);
    EXPECT_TRUE(NetworkRewardAds::Inst->IsRewardAdAvailable());
    EXPECT_EQ(seenOn, std::this_thread::get_id());
    EXPECT_TRUE(logs.Contains("HandleRewardedAdLoaded event received"));
    EXPECT_TRUE(RewardAds::Inst->IsRewardAvailable());
}

// Each case checks at 0.4 s and again at 0.6 s, either side of the 0.5 s delay, so a failure too
// must take effect without making an advert available.
TEST_F(DemoNetworkTest, LoadsCompleteAfterTheDelayOrFail) {
    struct Case {
        const char* name;
        double fillRate;
        bool failLoads;
        bool loaded;
        const char* line;
    };
    const Case cases[] = {
        {"fills", 1.0, false, true, "HandleRewardedAdLoaded event received"},
        {"no fill", 0.0, false, false,
         "HandleRewardedAdFailedToLoad event received with message: Demo network: no advert to "
         "fill PLACEHOLDER-rewarded-unit"},
        {"fails", 1.0, true, false,
         "HandleRewardedAdFailedToLoad event received with message: Demo network: the request "
         "for PLACEHOLDER-rewarded-unit failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the lines of the case before, so the expected message has to come from this one.
        logs.Clear();
        DemoAdSettings s = Quick();
        s.fillRate = c.fillRate;
        s.failLoads = c.failLoads;
        // Only the first case boots the runtime. Later ones change the live network's settings and
        // ask for a new advert; as the first case ends with a loaded one, the "still loading"
        // check also shows that CreateAndLoad replaces it.
        if (!demo) {
            Start(s);
        } else {
            demo->Settings() = s;
            NetworkRewardAds::Inst->CreateAndLoad();
        }
        Run(0.4);
        EXPECT_FALSE(NetworkRewardAds::Inst->IsRewardAdAvailable()) << "still loading";
        Run(0.2);
        EXPECT_EQ(NetworkRewardAds::Inst->IsRewardAdAvailable(), c.loaded);
        EXPECT_TRUE(logs.Contains(c.line));
    }
}

TEST_F(DemoNetworkTest, InterstitialClosesOnlyAfterItsCountdown) {
    Start(Quick());
    CommonAds::CreateAds();
    Run(0.6);
    ASSERT_TRUE(InterAdsDouble::Inst->IsThisInterAvailable(0));
    int opened = 0, closed = 0;
    InterAdsDouble::Inst->OnAdOpeningEvent.Subscribe([&] { ++opened; });
    InterAdsDouble::Inst->OnAdClosedEvent.Subscribe([&] { ++closed; });

    CommonAds::ShowAds();
    // The advert is up as soon as ShowAds returns, while the opening event is only counted after a
    // frame has run.
    EXPECT_EQ(demo->Showing(), Kind::Interstitial);
    EXPECT_FALSE(InterAdsDouble::Inst->IsThisInterAvailable(0)) << "shown and destroyed";
    rt.RunOneFrame(kFrame);
    EXPECT_EQ(opened, 1);

    // Only about three frames, 0.05 s, have passed by the end of this tap, against a countdown of
    // 1 s.
    Tap("AdClose");  // too early: the close control is still counting down
    EXPECT_EQ(demo->Showing(), Kind::Interstitial);
    // Sixty more frames bring the total to about 1.05 s, just past the countdown.
    Run(1.0);
    Tap("AdClose");
    EXPECT_EQ(demo->Showing(), Kind::None);
    rt.RunOneFrame(kFrame);
    EXPECT_EQ(closed, 1);
}

TEST_F(DemoNetworkTest, TheAdvertKeepsToTheGamesColumnInAWideWindow) {
    Start(Quick());
    // The resize is queued here and takes effect in the frames run below, before the advert is
    // shown.
    rt.PushEvent(InputEvent::ResizeTo(2000, 800));
    CommonAds::CreateAds();
    Run(0.6);
    CommonAds::ShowAds();
    rt.RunOneFrame(kFrame);
    ASSERT_EQ(demo->Showing(), Kind::Interstitial);
    const Rect col = rt.Column();
    // The window is 2000 wide, so a column under 500 makes sure that an advert laid out over the
    // whole window would fail the bounds checks.
    ASSERT_LT(col.w, 500.0f);
    int widgets = 0;
    rt.ForEachObject([&](GameObject& o) {
        const auto* w = o.GetComponent<Widget>();
        // Looks only at active widgets under the advert's own screen object; the game's widgets
        // are not held to these bounds.
        if (!w || !o.ActiveInHierarchy() || o.Path().find("AdsDemoScreen") == std::string::npos) {
            return;
        }
        ++widgets;
        Rect r = w->ScreenRect();
        EXPECT_TRUE(r.x >= col.x - 0.01f && r.x + r.w <= col.x + col.w + 0.01f &&
                    r.y >= col.y - 0.01f && r.y + r.h <= col.y + col.h + 0.01f)
            << o.Path();
        if (o.GetComponent<Button>()) {
            // The minimum press height is given in UI units, so it is scaled to screen pixels
            // before the comparison, with 0.01 for float rounding.
            EXPECT_GE(w->ScreenPressRect().h, kMinPressSize * rt.UiScale() - 0.01f) << o.Path();
        }
    });
    // Guards against an empty pass: if the path filter matched nothing, none of the checks in the
    // loop would have run.
    EXPECT_GT(widgets, 5);
}

TEST_F(DemoNetworkTest, VideoWatchedToTheEndPaysAndSkippedDoesNot) {
    Start(Quick());
    Run(0.6);
    ASSERT_TRUE(RewardAds::Inst->IsRewardAvailable());
    ASSERT_TRUE(NetworkRewardAds::Inst->IsRewardAdAvailable());

    // Both ready: the draw of 1 picks the first network.
    random.Push(1);
    CommonAds::CallReward();
    EXPECT_EQ(demo->Showing(), Kind::Rewarded);
    // Just over the 2 s video, so the reward is due although the advert is still open.
    Run(2.1);
    EXPECT_EQ(Coins(), 150) << "earned at the end of the video, before it is closed";
    Tap("AdClose");
    EXPECT_EQ(demo->Showing(), Kind::None);

    // Now only the second network is ready: skipping pays nothing and initialises it again.
    CommonAds::CallReward();
    EXPECT_EQ(demo->Showing(), Kind::Video);
    // Taken after the video has started, so that only the initialisation caused by the skip is
    // counted.
    int initsBefore = demo->InitializeCount();
    // A quarter of the 2 s video, so the tap on the skip control comes well before the end.
    Run(0.5);
    Tap("AdSkip");
    // A few frames for the skipped result to reach the game before the coins and log are checked.
    Run(0.1);
    EXPECT_EQ(Coins(), 150);
    EXPECT_TRUE(logs.Contains("Reward failed."));
    EXPECT_EQ(demo->InitializeCount(), initsBefore + 1);

    // Watched to the end and closed: the second network pays.
    Run(0.6);
    ASSERT_TRUE(RewardAds::Inst->IsRewardAvailable());
    CommonAds::CallReward();
    Run(2.1);
    Tap("AdClose");
    Run(0.1);
    // Two paid views of 150 each; the skipped one between them added neither coins nor a count.
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(prefs.GetInt(Common::KEY_REWARD_COUNT), 2);
}

TEST_F(DemoNetworkTest, AdvertStaysOnTopAndSwallowsPressesAcrossSceneChanges) {
    Start(Quick());
    Run(0.6);
    // A draw of 0 picks the second network, where a draw of 1 picks the first.
    random.Push(0);
    CommonAds::CallReward();  // the second network's video
    ASSERT_EQ(demo->Showing(), Kind::Video);
    // The change of scene removes the game's screen while the video plays, so the advert has to
    // survive it and the reward has to be paid without that screen.
    rt.LoadScene("Busy");
    rt.RunOneFrame(kFrame);
    rt.RunOneFrame(kFrame);
    ASSERT_TRUE(rt.Find("BusyButton"));

    GameObject* target = rt.PressTargetAt(ScreenCentre());
    ASSERT_TRUE(target);
    EXPECT_NE(target->Path().find("AdsDemo"), std::string::npos) << target->Path();
    // A corner, far from the advert's controls. BusyButton fills the screen, so a press let
    // through here would raise busyClicks.
    rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, {5, 5}));
    rt.RunOneFrame(kFrame);
    rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, {5, 5}));
    rt.RunOneFrame(kFrame);
    EXPECT_EQ(busyClicks, 0);

    // The last draw items are the advert's, over the scene.
    const auto& items = rt.LastDrawList().items;
    bool drewTitle = false;
    for (const auto& item : items) {
        if (auto* t = std::get_if<DrawText>(&item))
            drewTitle = drewTitle || t->text == "REWARDED VIDEO";
    }
    EXPECT_TRUE(drewTitle);

    // Together with the frames already run since the video began, this passes its 2 s length.
    Run(2.0);
    Tap("AdClose");
    Run(0.1);
    EXPECT_EQ(Coins(), 150) << "paid with no game screen live";
    Tap("BusyButton");
    EXPECT_EQ(busyClicks, 1) << "presses reach the game again once the advert is closed";
}

TEST_F(DemoNetworkTest, SettingsSection) {
    // One value out of range, one of the wrong type and three good ones: 7 is pulled down to 1.0,
    // and the string falls back to the default without spoiling its neighbours.
    auto s = ParseDemoAdSettings(R"({"demoNetwork": {"loadDelaySeconds": 4, "fillRate": 7,
        "failShows": true, "deliverOnWorkerThread": true, "videoSeconds": "long"}})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->loadDelaySeconds, 4);
    EXPECT_EQ(s->fillRate, 1.0) << "clamped";
    EXPECT_TRUE(s->failShows);
    EXPECT_TRUE(s->deliverOnWorkerThread);
    EXPECT_EQ(s->videoSeconds, 5.0) << "mistyped: default";
    // Text that isn't valid JSON gives no settings at all, not a set of defaults.
    EXPECT_FALSE(ParseDemoAdSettings("[1"));
}

TEST_F(DemoNetworkTest, FailedShowsReportFailure) {
    DemoAdSettings s = Quick();
    s.failShows = true;
    Start(s);
    Run(0.6);
    random.Push(1);
    CommonAds::CallReward();
    rt.RunOneFrame(kFrame);
    EXPECT_EQ(demo->Showing(), Kind::None);
    EXPECT_TRUE(logs.Contains(
        "HandleRewardedAdFailedToShow event received with message: Demo network: the rewarded "
        "advert could not be shown"));
    // Cleared so that "Reward failed." can only come from the second network's attempt.
    logs.Clear();
    CommonAds::CallReward();  // only the second network is left ready
    rt.RunOneFrame(kFrame);
    EXPECT_TRUE(logs.Contains("Reward failed."));
    EXPECT_EQ(Coins(), 0);
}

// The front-end set-up: the packaged settings, the advert objects made before the first scene,
// and a network owned by the runtime that goes with it (no dangling clients under sanitizers).
TEST(DemoNetworkSetUp, FrontEndInstallsNetworkAndObjects) {
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    MemoryPreferences prefs;
    Common::SetPrefs(&prefs);
    TextResources resources{std::filesystem::path(QM_DATA_ROOT)};
    const std::optional<std::string> settings = ReadSettings(&resources);
    ASSERT_TRUE(settings);
    {
        // The inner scope destroys the runtime, and the network it owns, while the preferences,
        // resources and settings text they were given are still alive.
        Runtime rt;
        Services s;
        s.preferences = &prefs;
        s.resources = &resources;
        // Points into the optional above, which therefore has to outlive the runtime.
        s.settings = &*settings;
        // An empty scene, so the advert objects found below can only come from SetUpAdverts.
        rt.RegisterScene("First", [](Runtime&) {});
        SetUpAdverts(rt, s);
        // The reference is good only inside this scope, since the runtime owns the network. The
        // install comes before SetServices, which hands the finished services over.
        DemoAdNetwork& demo = InstallDemoAdNetwork(rt, s);
        rt.SetServices(s);
        ASSERT_TRUE(rt.Boot("First"));
        EXPECT_EQ(demo.InitializeCount(), 1);
        EXPECT_EQ(demo.GameId(), "PLACEHOLDER-video-game-id");
        EXPECT_FALSE(demo.TestMode());
        // 80 frames are about 1.33 s, short of the delay; the 20 that follow make 1.67 s, past it.
        for (int i = 0; i < 80; ++i) {
            rt.RunOneFrame(1.0 / 60.0);  // the shipped load delay is 1.5 s
        }
        EXPECT_FALSE(NetworkRewardAds::Inst->IsRewardAdAvailable());
        for (int i = 0; i < 20; ++i) {
            rt.RunOneFrame(1.0 / 60.0);
        }
        EXPECT_TRUE(NetworkRewardAds::Inst->IsRewardAdAvailable());
        EXPECT_TRUE(RewardAds::Inst->IsRewardAvailable());
        // Asks for new adverts with no frame run afterwards, so the runtime is torn down with
        // these requests just made.
        CommonAds::CreateAds();
    }
    Common::SetPrefs(nullptr);
}

}  // namespace
}  // namespace qm

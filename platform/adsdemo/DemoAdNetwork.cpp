// The demo advert network: advert objects of the first network, the second network's placement,
// load scheduling on a timer or a worker thread, and delivery through the main-thread queue.
#include "platform/adsdemo/DemoAdNetwork.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/adsdemo/DemoAdOverlay.h"
#include "platform/runtime/Runtime.h"

namespace qm {

// The part both kinds of first-network advert share: the load cycle and the show hand-off.
class DemoFullScreenAd : public std::enable_shared_from_this<DemoFullScreenAd> {
  public:
    // LoadAd moves an advert to Loading, and FinishLoad on to Loaded or Failed. Show turns Loaded
    // into Shown, after which another load is needed. Destroyed is final, since StartLoad refuses
    // to leave it.
    enum class State { Idle, Loading, Loaded, Failed, Shown, Destroyed };

    DemoFullScreenAd(DemoAdNetwork* network, std::string unitId)
        : network_(network), alive_(network->alive_), unitId_(std::move(unitId)) {}
    virtual ~DemoFullScreenAd() = default;

    virtual void RaiseLoaded() = 0;
    virtual void RaiseFailedToLoad(const std::string& message) = 0;
    virtual void RaiseOpening() = 0;
    virtual void RaiseClosed() = 0;
    virtual void RaiseLeaving() {}
    virtual void RaiseEarned(const AdReward&) {}

  protected:
    // network_ is a plain pointer, so this has to be checked before it is used. FailShows,
    // StartShow and Deliver don't check it themselves; the Show methods do so first.
    bool NetworkAlive() const { return !alive_.expired(); }
    bool FailShows() const { return network_->settings_.failShows; }
    bool StartShow(DemoAdNetwork::ShowKind kind) {
        // Hands the network shared ownership, which requires the advert to be held by a shared_ptr
        // already, as the Create methods arrange.
        return network_->StartShow(kind, shared_from_this());
    }
    void Deliver(std::function<void()> fn) { network_->Deliver(std::move(fn)); }

    void StartLoad() {
        if (!NetworkAlive() || state_ == State::Destroyed) {
            return;
        }
        state_ = State::Loading;
        // Numbers each load so that a late result can be told apart. If LoadAd is called twice,
        // the loads carry 1 and 2, and the result carrying 1 is dropped because generation_ is 2
        // by then.
        int generation = ++generation_;
        // A pending load doesn't keep its advert alive: if the game lets go of the advert first,
        // the result is discarded without an event.
        std::weak_ptr<DemoFullScreenAd> weak = weak_from_this();
        network_->ScheduleLoad([weak, generation](DemoAdNetwork::Outcome o) {
            if (auto ad = weak.lock()) {
                ad->FinishLoad(generation, o);
            }
        });
    }

    void FinishLoad(int generation, DemoAdNetwork::Outcome o) {
        // A newer load or a destroy since this load was asked for makes its result stale.
        if (generation != generation_ || state_ != State::Loading) {
            return;
        }
        switch (o) {
            case DemoAdNetwork::Outcome::Fill:
                state_ = State::Loaded;
                RaiseLoaded();
                break;
            case DemoAdNetwork::Outcome::NoFill:
                state_ = State::Failed;
                RaiseFailedToLoad("Demo network: no advert to fill " + unitId_);
                break;
            case DemoAdNetwork::Outcome::Fail:
                state_ = State::Failed;
                RaiseFailedToLoad("Demo network: the request for " + unitId_ + " failed");
                break;
        }
    }

    DemoAdNetwork* network_;
    std::weak_ptr<int> alive_;
    std::string unitId_;
    State state_ = State::Idle;
    int generation_ = 0;
};

namespace {

// Keeps a network installed for a front end alive exactly as long as the runtime's objects.
class DemoAdHost final : public Component {
  public:
    explicit DemoAdHost(std::unique_ptr<DemoAdNetwork> network) : network_(std::move(network)) {}

  private:
    std::unique_ptr<DemoAdNetwork> network_;
};

class DemoInterstitial final : public InterstitialAd, public DemoFullScreenAd {
  public:
    using DemoFullScreenAd::DemoFullScreenAd;

    void LoadAd(const AdRequest&) override { StartLoad(); }
    bool IsLoaded() const override { return state_ == State::Loaded; }
    void Show() override;
    void Destroy() override {
        state_ = State::Destroyed;
        // Makes the result of a load still under way stale, so no loaded or failed event follows
        // from it.
        ++generation_;
    }

    void RaiseLoaded() override { OnAdLoaded.Raise(); }
    void RaiseFailedToLoad(const std::string& m) override { OnAdFailedToLoad.Raise(m); }
    void RaiseOpening() override { OnAdOpening.Raise(); }
    void RaiseClosed() override { OnAdClosed.Raise(); }
    void RaiseLeaving() override { OnAdLeavingApplication.Raise(); }
};

class DemoRewarded final : public RewardedAd, public DemoFullScreenAd {
  public:
    using DemoFullScreenAd::DemoFullScreenAd;

    void LoadAd(const AdRequest&) override { StartLoad(); }
    bool IsLoaded() const override { return state_ == State::Loaded; }
    void Show() override;

    void RaiseLoaded() override { OnAdLoaded.Raise(); }
    void RaiseFailedToLoad(const std::string& m) override { OnAdFailedToLoad.Raise(m); }
    void RaiseOpening() override { OnAdOpening.Raise(); }
    void RaiseClosed() override { OnAdClosed.Raise(); }
    void RaiseEarned(const AdReward& r) override { OnUserEarnedReward.Raise(r); }
    void RaiseFailedToShow(const std::string& m) { OnAdFailedToShow.Raise(m); }
};

void DemoInterstitial::Show() {
    if (!NetworkAlive()) {
        return;
    }
    // Showing too early leaves the state alone, so a load in progress can still finish.
    if (state_ != State::Loaded) {
        Log::Info("Demo network: interstitial " + unitId_ + " is not loaded, nothing shown");
        return;
    }
    state_ = State::Shown;
    if (FailShows()) {
        Log::Info("Demo network: interstitial " + unitId_ + " could not be shown");
        return;
    }
    if (StartShow(DemoAdNetwork::ShowKind::Interstitial)) {
        // The queued event shares ownership, so the advert still exists when its opening event is
        // raised.
        auto self = shared_from_this();
        Deliver([self] { self->RaiseOpening(); });
    }
}

void DemoRewarded::Show() {
    if (!NetworkAlive()) {
        return;
    }
    // RaiseFailedToShow is declared in this class and not in the shared base, so the pointer has
    // to be cast back before the queued event can call it.
    auto self = std::static_pointer_cast<DemoRewarded>(shared_from_this());
    // Failures are queued like the other events, so the game's handler doesn't run inside its own
    // call to Show.
    auto fail = [this, self](std::string message) {
        Deliver([self, message] { self->RaiseFailedToShow(message); });
    };
    if (state_ != State::Loaded) {
        fail("Demo network: the rewarded advert is not loaded");
        return;
    }
    // A show uses the advert up, whether it plays or fails.
    state_ = State::Shown;
    if (FailShows()) {
        fail("Demo network: the rewarded advert could not be shown");
        return;
    }
    if (!StartShow(DemoAdNetwork::ShowKind::Rewarded)) {
        fail("Demo network: another advert is showing");
        return;
    }
    Deliver([self] { self->RaiseOpening(); });
}

}  // namespace

// The seed is read from the settings_ member because the parameter has been moved from by then.
// This relies on settings_ being declared before random_, as members are initialised in
// declaration order.
DemoAdNetwork::DemoAdNetwork(Runtime& runtime, DemoAdSettings settings)
    : runtime_(runtime), settings_(std::move(settings)), random_(settings_.seed) {}

DemoAdNetwork::~DemoAdNetwork() {
    {
        // The lock ends with this block, before the joins: a waiting worker must take the mutex
        // again to see stopping_ and return, so joining with it held would deadlock.
        std::lock_guard lock(workerMutex_);
        stopping_ = true;
    }
    workerCv_.notify_all();
    for (auto& t : workers_) {
        t.join();
    }
    // Expires the weak copies held by queued callbacks, timed loads and the state hook, which
    // turns them into no-ops. It comes after the joins, when no worker can post any more.
    alive_.reset();
    if (auto* overlay = overlay_.Get()) {
        overlay->Detach();
        runtime_.Destroy(overlay->GetGameObject());
    }
}

DemoAdOverlay& DemoAdNetwork::Overlay() {
    // Created on first use and kept across scene changes, so the state hook is added along with it
    // and not once per show.
    if (!overlay_) {
        GameObject& host = runtime_.CreateObject("AdsDemo");
        runtime_.DontDestroyOnLoad(host);
        overlay_ = &host.AddComponent<DemoAdOverlay>(this);
        std::weak_ptr<int> alive = alive_;
        runtime_.GetStateHooks().Add(
            "adsDemo",
            [this, alive]() -> nlohmann::json {
                // The hook captures a plain this, so it reports null once the network is gone
                // instead of reading its members.
                if (alive.expired()) {
                    return nullptr;
                }
                // Indexed by the value of ShowKind, so the order must match the enum: Rewarded is
                // 2 and gives "rewarded".
                static constexpr const char* kNames[] = {"none", "interstitial", "rewarded",
                                                         "video"};
                nlohmann::json j;
                j["showing"] = kNames[static_cast<int>(showing_)];
                j["secondsLeft"] = overlay_ ? overlay_->SecondsLeft() : 0.0;
                j["videoReady"] = videoReady_;
                j["initialized"] = initialized_;
                return j;
            },
            &host);
    }
    return *overlay_;
}

void DemoAdNetwork::Deliver(std::function<void()> fn) {
    std::weak_ptr<int> alive = alive_;
    // The check runs when the queue reaches the callback, not when it is posted, because the
    // network may be destroyed in between.
    runtime_.PostToMain([alive, fn = std::move(fn)] {
        if (!alive.expired()) {
            fn();
        }
    });
}

void DemoAdNetwork::ScheduleLoad(std::function<void(Outcome)> done) {
    // Decided here, on the main thread, so the worker threads never touch the generator.
    Outcome outcome = Outcome::Fill;
    // A forced failure skips the draw, so it doesn't advance the generator. Otherwise the draw is
    // scaled to a fraction: 250000 becomes 0.25, which fills at a fillRate of 0.3 but not at 0.2.
    if (settings_.failLoads) {
        outcome = Outcome::Fail;
    } else if (static_cast<double>(random_.Below(1000000)) / 1000000.0 >= settings_.fillRate) {
        outcome = Outcome::NoFill;
    }
    std::function<void()> deliver = [done = std::move(done), outcome] { done(outcome); };
    double delay = settings_.loadDelaySeconds;

    if (!settings_.deliverOnWorkerThread) {
        std::weak_ptr<int> alive = alive_;
        // The timer belongs to the overlay's object, which is created here if needed. When it
        // fires, the result still goes through Deliver, so events arrive by the same queue as in
        // the worker case.
        runtime_.After(
            Overlay().GetGameObject(), delay,
            [this, alive, deliver] {
                if (!alive.expired()) {
                    Deliver(deliver);
                }
            },
            "AdsDemoLoad");
        return;
    }
    std::weak_ptr<int> alive = alive_;
    // Does the same check as Deliver but is built here on the main thread, so the worker merely
    // posts it and never reads alive_.
    std::function<void()> posted = [alive, deliver] {
        if (!alive.expired()) {
            deliver();
        }
    };
    // Guards workers_ and also holds the new thread at its first statement until it has been
    // stored in the vector.
    std::lock_guard lock(workerMutex_);
    workers_.emplace_back([this, delay, posted = std::move(posted)] {
        std::unique_lock wait(workerMutex_);
        // The predicate keeps a spurious wake-up from ending the delay early; setting stopping_
        // does end it, and the result is then dropped.
        workerCv_.wait_for(wait, std::chrono::duration<double>(delay),
                           [this] { return stopping_; });
        if (stopping_) {
            return;
        }
        // Released before posting, so other workers and ScheduleLoad aren't held up by the
        // hand-over.
        wait.unlock();
        runtime_.PostToMain(posted);
    });
}

void DemoAdNetwork::WaitForWorkers() {
    std::vector<std::thread> running;
    {
        std::lock_guard lock(workerMutex_);
        // Moves the threads out under the lock and joins them without it, since each worker needs
        // the mutex to finish its wait. The full delay is still waited out.
        running.swap(workers_);
    }
    for (auto& t : running) {
        t.join();
    }
}

std::shared_ptr<InterstitialAd> DemoAdNetwork::CreateInterstitial(std::string_view unitId) {
    return std::make_shared<DemoInterstitial>(this, std::string(unitId));
}

std::shared_ptr<RewardedAd> DemoAdNetwork::CreateRewarded(std::string_view unitId) {
    return std::make_shared<DemoRewarded>(this, std::string(unitId));
}

void DemoAdNetwork::Initialize(std::string_view gameId, bool testMode) {
    ++initializeCount_;
    gameId_ = std::string(gameId);
    testMode_ = testMode;
    initialized_ = true;
    // A repeated call updates the id and mode but doesn't start a second load while one is running
    // or a video is ready. After a failed load it tries again.
    if (!videoReady_ && !videoLoading_) {
        StartVideoLoad();
    }
}

void DemoAdNetwork::StartVideoLoad() {
    videoLoading_ = true;
    // Capturing a plain this is enough here, because both paths of ScheduleLoad check alive_
    // before calling back.
    ScheduleLoad([this](Outcome o) {
        videoLoading_ = false;
        const std::string& placement = settings_.videoPlacementId;
        if (o == Outcome::Fill) {
            videoReady_ = true;
            if (listener_)
                listener_->OnAdsReady(placement);
        } else if (listener_) {
            listener_->OnAdsDidError(o == Outcome::NoFill
                                         ? "Demo network: no video to fill " + placement
                                         : "Demo network: the video request failed");
        }
    });
}

bool DemoAdNetwork::IsReady(std::string_view placementId) const {
    return videoReady_ && placementId == settings_.videoPlacementId;
}

void DemoAdNetwork::Show(std::string_view placementId) {
    // Copied because the callbacks run after this call has returned, when the caller's view may no
    // longer be valid.
    std::string placement(placementId);
    auto fail = [this, placement](std::string message) {
        Deliver([this, placement, message] {
            // The listener is looked up at delivery, so one set or removed after the request is
            // respected. The error and the Failed result share one callback, which fixes their
            // order.
            if (listener_) {
                listener_->OnAdsDidError(message);
                listener_->OnAdsDidFinish(placement, ShowResult::Failed);
            }
        });
    };
    if (!IsReady(placementId)) {
        fail("Demo network: placement " + placement + " is not ready");
        return;
    }
    // The video is used up from here on, even if the show then fails or another advert has the
    // screen.
    videoReady_ = false;
    if (settings_.failShows) {
        fail("Demo network: the video could not be shown");
        return;
    }
    if (!StartShow(ShowKind::Video, nullptr)) {
        fail("Demo network: another advert is showing");
        return;
    }
    shownPlacement_ = placement;
    Deliver([this, placement] {
        if (listener_)
            listener_->OnAdsDidStart(placement);
    });
}

DemoAdNetwork::ShowKind DemoAdNetwork::Showing() const {
    return showing_;
}

bool DemoAdNetwork::StartShow(ShowKind kind, std::shared_ptr<DemoFullScreenAd> ad) {
    // Both networks share this one slot, so a video is refused while an interstitial is open, and
    // the other way round.
    if (showing_ != ShowKind::None) {
        return false;
    }
    showing_ = kind;
    // Keeps the advert alive until OnClosed even if the game drops it. It is null for a video,
    // which has no advert object.
    shownAd_ = std::move(ad);
    completed_ = false;
    Overlay().Begin(kind, testMode_);
    return true;
}

void DemoAdNetwork::OnCompleted() {
    // For a video this is remembered until OnClosed picks the result; a rewarded advert queues its
    // reward right away, before it is closed.
    completed_ = true;
    if (showing_ == ShowKind::Rewarded && shownAd_) {
        auto ad = shownAd_;
        AdReward reward{settings_.rewardType, settings_.rewardAmount};
        Deliver([ad, reward] { ad->RaiseEarned(reward); });
    }
}

void DemoAdNetwork::OnLeavingApplication() {
    if (shownAd_) {
        auto ad = shownAd_;
        Deliver([ad] { ad->RaiseLeaving(); });
    }
}

void DemoAdNetwork::OnClosed(bool skipped) {
    ShowKind kind = showing_;
    // A second close for the same show finds None and raises nothing.
    if (kind == ShowKind::None) {
        return;
    }
    // The slot is freed before the closing event is queued, so a handler of that event can start
    // the next show.
    showing_ = ShowKind::None;
    auto ad = std::move(shownAd_);
    shownAd_.reset();
    Overlay().End();
    if (kind == ShowKind::Video) {
        // Finished needs both a completed video and a close that isn't a skip; a completed video
        // closed with skipped true still counts as Skipped.
        ShowResult result = completed_ && !skipped ? ShowResult::Finished : ShowResult::Skipped;
        std::string placement = shownPlacement_;
        Deliver([this, placement, result] {
            if (listener_)
                listener_->OnAdsDidFinish(placement, result);
        });
        return;
    }
    if (ad) {
        Deliver([ad] { ad->RaiseClosed(); });
    }
}

DemoAdNetwork& InstallDemoAdNetwork(Runtime& runtime, Services& services) {
    DemoAdSettings settings;
    if (services.settings) {
        // Missing or unparsable settings leave the defaults in place.
        if (auto parsed = ParseDemoAdSettings(*services.settings)) {
            settings = *parsed;
        }
    }
    auto network = std::make_unique<DemoAdNetwork>(runtime, settings);
    // Taken before the unique_ptr is moved into the host component. The network itself stays at
    // the same address, so the reference and the two service pointers remain valid while that
    // component owns it.
    DemoAdNetwork& ref = *network;
    ref.Overlay().GetGameObject().AddComponent<DemoAdHost>(std::move(network));
    services.ads = &ref;
    services.videoAds = &ref;
    return ref;
}

}  // namespace qm

// A demo advert network for real play: both advert clients, with loads that complete after a
// delay and full-screen adverts drawn over the game on an overlay that survives scene changes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/adsdemo/DemoAdSettings.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Services.h"
#include "puzzle/RandomSource.h"

namespace qm {

class Runtime;
class DemoAdOverlay;
class DemoFullScreenAd;

// Every event reaches the game through Runtime::PostToMain, so it is raised at the start of a
// frame on the main thread whichever thread learnt of it. All other calls come from the main
// thread. The network must be destroyed before its runtime.
class DemoAdNetwork final : public AdClient, public VideoAdClient {
  public:
    enum class ShowKind { None, Interstitial, Rewarded, Video };

    DemoAdNetwork(Runtime& runtime, DemoAdSettings settings = {});
    ~DemoAdNetwork() override;
    DemoAdNetwork(const DemoAdNetwork&) = delete;
    DemoAdNetwork& operator=(const DemoAdNetwork&) = delete;

    // Takes effect for loads and shows asked for from now on.
    DemoAdSettings& Settings() { return settings_; }

    // First network.
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(std::string_view unitId) override;

    // Second network.
    bool IsSupported() const override { return settings_.supported; }
    bool IsInitialized() const override { return initialized_; }
    void Initialize(std::string_view gameId, bool testMode) override;
    void SetListener(VideoAdListener* listener) override { listener_ = listener; }
    bool IsReady(std::string_view placementId) const override;
    void Show(std::string_view placementId) override;

    // What is on screen now.
    ShowKind Showing() const;
    // Waits until every worker thread has handed its result to the main-thread queue.
    void WaitForWorkers();
    int InitializeCount() const { return initializeCount_; }
    const std::string& GameId() const { return gameId_; }
    bool TestMode() const { return testMode_; }

  private:
    friend class DemoFullScreenAd;
    friend class DemoAdOverlay;
    friend DemoAdNetwork& InstallDemoAdNetwork(Runtime& runtime, Services& services);
    enum class Outcome { Fill, NoFill, Fail };

    // Decides a load's outcome now and delivers done(outcome) on the main thread after the
    // delay, through a timed action or a worker thread.
    void ScheduleLoad(std::function<void(Outcome)> done);
    // Posts fn to the main thread; it does nothing if this network has gone by then.
    void Deliver(std::function<void()> fn);
    void StartVideoLoad();
    bool StartShow(ShowKind kind, std::shared_ptr<DemoFullScreenAd> ad);
    // Called by the overlay.
    void OnCompleted();
    void OnClosed(bool skipped);
    void OnLeavingApplication();
    DemoAdOverlay& Overlay();

    Runtime& runtime_;
    DemoAdSettings settings_;
    Pcg32 random_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    Ref<DemoAdOverlay> overlay_;

    // Second network.
    VideoAdListener* listener_ = nullptr;
    bool initialized_ = false;
    bool videoReady_ = false;
    bool videoLoading_ = false;
    int initializeCount_ = 0;
    std::string gameId_;
    bool testMode_ = false;

    // The advert being shown.
    ShowKind showing_ = ShowKind::None;
    std::shared_ptr<DemoFullScreenAd> shownAd_;
    std::string shownPlacement_;
    bool completed_ = false;

    std::mutex workerMutex_;
    std::condition_variable workerCv_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// For front ends: makes a demo network owned by the runtime (on its surviving overlay object, so
// it goes with the runtime's objects), with the behaviour of the "demoNetwork" section of the
// packaged settings (services.settings; its defaults without), and installs it as both advert
// clients.
// Call it from the game registration, before the first scene.
DemoAdNetwork& InstallDemoAdNetwork(Runtime& runtime, Services& services);

}  // namespace qm

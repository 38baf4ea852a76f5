// The second network: first initialisation, re-initialisation, watching, and its reports.
#include "ads/RewardAds.h"

#include "ads/AdSettings.h"
#include "ads/CommonAds.h"
#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "progress/Common.h"
#include "progress/Stats.h"

namespace qm {

namespace {

// Connects the game to the second network's rewarded videos. Start chooses the game id, and
// InitRewardAds gives the client a process-wide listener and that id; reports then travel from the
// listener through Inst to the live RewardAds. WatchReward marks a show as pending and asks the
// client for it, and OnAdsDidFinish takes the mark back and sends the result to CommonAds as
// success or failure. With no client, IsRewardAvailable is false and ReInit does nothing.
class ForwardingListener final : public VideoAdListener {
  public:
    void OnAdsReady(const std::string& placementId) override {
        if (auto* r = RewardAds::Inst.Get())
            r->OnAdsReady(placementId);
    }
    void OnAdsDidError(const std::string& message) override {
        if (auto* r = RewardAds::Inst.Get())
            r->OnAdsDidError(message);
    }
    void OnAdsDidStart(const std::string& placementId) override {
        if (auto* r = RewardAds::Inst.Get())
            r->OnAdsDidStart(placementId);
    }
    void OnAdsDidFinish(const std::string& placementId, ShowResult result) override {
        if (auto* r = RewardAds::Inst.Get()) {
            r->OnAdsDidFinish(placementId, result);
        } else {
            Log::Info("RewardAds: a video finished with no listener live");
        }
    }
};

}  // namespace

VideoAdListener& RewardAds::NetworkListener() {
    // Static, so the address given to SetListener stays valid when a RewardAds object is
    // destroyed.
    static ForwardingListener listener;
    return listener;
}

RewardAds::RewardAds() {
    const AdSettings& s = AdSettings::Current();
    androidRewardGameId = s.androidRewardGameId;
    iOSRewardGameId = s.iOSRewardGameId;
    testMode = s.testMode;
    myPlacementId = s.myPlacementId;
}

void RewardAds::Awake() {
    if (!Inst) {
        Inst = this;
        GetRuntime().DontDestroyOnLoad(GetGameObject());
    } else if (Inst != this) {
        GetRuntime().Destroy(GetGameObject());
    }
}

void RewardAds::Start() {
    rewardGameId = androidRewardGameId;
    InitRewardAds();
}

VideoAdClient* RewardAds::Client() const {
    return GetRuntime().GetServices().videoAds;
}

void RewardAds::InitRewardAds() {
    // rewardGameId has no value until Start has run, so an earlier call ends here instead of
    // reading an empty optional.
    if (!rewardGameId || rewardGameId->empty()) {
        Log::Error("RewardAds: cannot initialise rewarded videos, the game id is empty");
        return;
    }
    VideoAdClient* client = Client();
    if (!client || !client->IsSupported()) {
        Log::Warning("RewardAds: rewarded videos are not supported on this platform");
        return;
    }
    if (client->IsInitialized()) {
        Log::Info("RewardAds: rewarded videos are already initialised");
        return;
    }
    Log::Info("RewardAds: initialising rewarded videos with game id " + *rewardGameId +
              ", test mode " + (testMode ? "enabled" : "disabled"));
    // The listener is set before Initialize, so a report made during initialisation has somewhere
    // to go.
    client->SetListener(&NetworkListener());
    client->Initialize(*rewardGameId, testMode);
}

void RewardAds::ReInit() {
    VideoAdClient* client = Client();
    if (!client) {
        return;
    }
    // Without a game id there is nothing to initialise with; InitRewardAds said so already.
    if (!rewardGameId || rewardGameId->empty()) {
        return;
    }
    client->Initialize(*rewardGameId, testMode);
}

bool RewardAds::IsRewardAvailable() const {
    VideoAdClient* client = Client();
    return client && client->IsReady(myPlacementId);
}

void RewardAds::WatchReward() {
    if (IsRewardAvailable()) {
        // Set before Show, so that a finish reported from inside that call would still count;
        // OnAdsDidFinish ignores results while the flag is false.
        showPending_ = true;
        Client()->Show(myPlacementId);
        return;
    }
    Log::Info("RewardAds: rewarded videos are not ready");
    ReInit();
}

void RewardAds::OnAdsReady(const std::string& placementId) {
    if (placementId == myPlacementId) {
        Log::Info("RewardAds: rewarded videos are ready");
    } else {
        Log::Info("RewardAds: rewarded videos are not ready");
    }
}

void RewardAds::OnAdsDidError(const std::string&) {}

void RewardAds::OnAdsDidStart(const std::string&) {
    Stats::AdvertShowing(true);
}

void RewardAds::OnAdsDidFinish(const std::string&, ShowResult showResult) {
    Stats::AdvertShowing(false);
    if (!showPending_) {
        Log::Info("RewardAds: a video result arrived for no video shown by the game, ignored");
        return;
    }
    // Cleared before the result is passed on, so a repeated report for the same video is ignored
    // and a video started by the code that handles the result keeps its own mark.
    showPending_ = false;
    if (showResult == ShowResult::Finished) {
        CommonAds::RewardSuccess();
        return;
    }
    // Every result other than Finished ends here without a reward.
    CommonAds::RewardFail();
    ReInit();
}

}  // namespace qm

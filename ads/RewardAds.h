// The second network's rewarded video placement and its listener; made once per run.
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Services.h"

namespace qm {

class RewardAds : public Component, public VideoAdListener {
  public:
    static inline Ref<RewardAds> Inst;

    RewardAds();

    std::string androidRewardGameId;
    std::string iOSRewardGameId;  // kept for another phone platform; nothing reads it
    bool testMode = false;
    std::string myPlacementId = "rewardedVideo";
    std::optional<std::string> rewardGameId;

    void Awake() override;
    void Start() override;

    void InitRewardAds();
    void ReInit();
    bool IsRewardAvailable() const;
    void WatchReward();

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsDidError(const std::string& message) override;
    void OnAdsDidStart(const std::string& placementId) override;
    void OnAdsDidFinish(const std::string& placementId, ShowResult showResult) override;

    // What the network is given as its listener: it forwards to the live instance, so the
    // network never holds a pointer to an object that has gone.
    static VideoAdListener& NetworkListener();

  private:
    VideoAdClient* Client() const;
    // A result pays or fails only for a video this object asked to show, and only once.
    bool showPending_ = false;
};

}  // namespace qm

// The first network's rewarded advert: one at a time, replaced by CreateAndLoad; made once per run.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Services.h"

namespace qm {

class NetworkRewardAds : public Component {
  public:
    static inline Ref<NetworkRewardAds> Inst;

    NetworkRewardAds();

    std::shared_ptr<RewardedAd> rewardedAd;
    std::string rewardedUnitId;

    void Awake() override;
    void Start() override;

    void CreateAndLoad();
    void WatchRewardAd();
    bool IsRewardAdAvailable() const { return rewardedAd && rewardedAd->IsLoaded(); }

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    // Pays through CommonAds::RewardSuccess; `paid` is the advert's own flag, so one video pays at
    // most once even if the network reports the reward again.
    void HandleUserEarnedReward(const AdReward& reward, bool& paid);
    void HandleRewardedAdClosed();
};

}  // namespace qm

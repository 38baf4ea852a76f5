// The advert facades: what the game screen calls to show adverts, and where both advert networks
// report a rewarded video's result.
#pragma once

namespace qm {

class CommonAds {
  public:
    CommonAds() = delete;

    // Requests the interstitials that are not loaded yet.
    static void CreateAds();
    // Shows the first loaded interstitial, or requests them again when none is.
    static void ShowAds();
    // Starts a rewarded video from one of the networks that has one ready.
    static void CallReward();
    // Asks again for the rewarded videos that are not loaded.
    static void CheckRewards();
    // A rewarded video paid out / did not.
    static void RewardSuccess();
    static void RewardFail();
};

}  // namespace qm

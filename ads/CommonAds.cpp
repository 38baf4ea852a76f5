// The advert facades and reward results: interstitial pre-load and show, the rewarded-video
// choice and re-requests, and paying out a reward.
#include "ads/CommonAds.h"
#include "ads/InterAdsDouble.h"
#include "ads/NetworkRewardAds.h"
#include "ads/RewardAds.h"
#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "progress/Coins.h"
#include "progress/Common.h"
#include "progress/GameScreen.h"
#include "puzzle/RandomSource.h"

namespace qm {

namespace {

bool FirstNetworkReady() {
    auto* n = NetworkRewardAds::Inst.Get();
    return n && n->rewardedAd && n->rewardedAd->IsLoaded();
}

bool SecondNetworkReady() {
    auto* r = RewardAds::Inst.Get();
    return r && r->IsRewardAvailable();
}

// A draw in [0, 2) from the front end's random source.
int DrawNetwork() {
    RandomSource* random = nullptr;
    if (auto* r = RewardAds::Inst.Get()) {
        random = r->GetRuntime().GetServices().random;
    }
    if (!random) {
        static Pcg32 fallback;
        random = &fallback;
    }
    return random->Range(0, 2);
}

// Without the advert objects (a front end that made none) the facades do nothing; said once.
void NoAdvertObjects() {
    static bool told = false;
    if (!told) {
        told = true;
        Log::Info("Adverts: no advert objects, nothing is requested or shown");
    }
}

}  // namespace

void CommonAds::CreateAds() {
    auto* ads = InterAdsDouble::Inst.Get();
    if (!ads) {
        NoAdvertObjects();
        return;
    }
    for (int i = 0; i < ads->GetTotalInterAds(); ++i) {
        if (!ads->IsThisInterAvailable(i)) {
            ads->RequestInterstitial(i);
        }
    }
}

void CommonAds::ShowAds() {
    auto* ads = InterAdsDouble::Inst.Get();
    if (!ads) {
        NoAdvertObjects();
        return;
    }
    for (int i = 0; i < ads->GetTotalInterAds(); ++i) {
        if (ads->IsThisInterAvailable(i)) {
            ads->ShowInterstitialAd(i);
            return;
        }
    }
    CreateAds();
}

void CommonAds::CallReward() {
    bool second = SecondNetworkReady();
    bool first = FirstNetworkReady();
    if (second && first) {
        if (DrawNetwork() == 1) {
            NetworkRewardAds::Inst->WatchRewardAd();
        } else {
            RewardAds::Inst->WatchReward();
        }
        return;
    }
    if (second) {
        RewardAds::Inst->WatchReward();
        return;
    }
    if (first) {
        NetworkRewardAds::Inst->WatchRewardAd();
        return;
    }
    Log::Info("No RewardAds available.");
}

void CommonAds::CheckRewards() {
    if (!FirstNetworkReady()) {
        if (auto* n = NetworkRewardAds::Inst.Get()) {
            n->CreateAndLoad();
        }
    }
    if (auto* r = RewardAds::Inst.Get(); r && !r->IsRewardAvailable()) {
        r->ReInit();
    }
}

void CommonAds::RewardSuccess() {
    Common::CountUp(Common::KEY_REWARD_COUNT);
    if (auto* scene = GameScreen::Live()) {
        scene->RewardSuccess();
        return;
    }
    // The player left the game screen during the video: the coins are still theirs; only the
    // screen updates have nothing to update.
    Coins::PayReward();
    Log::Info("Reward paid with no game screen live.");
}

void CommonAds::RewardFail() {
    Log::Info("Reward failed.");
}

}  // namespace qm

// The first network's rewarded advert: create and load, watch, and the event handlers.
#include "ads/NetworkRewardAds.h"

#include <cmath>
#include <cstdio>

#include "ads/AdSettings.h"
#include "ads/CommonAds.h"
#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "progress/Common.h"
#include "progress/Stats.h"

namespace qm {

namespace {

// The amount as a plain decimal: whole amounts without a fraction ("10", not "10.000000").
std::string AmountText(double amount) {
    if (std::isfinite(amount) && amount == std::floor(amount) && std::fabs(amount) < 1e15) {
        return std::to_string(static_cast<long long>(amount));
    }
    // What a stream prints for a double (six significant digits), without pulling the streams
    // and their locales into the web program.
    char text[32];
    std::snprintf(text, sizeof text, "%g", amount);
    return text;
}

}  // namespace

NetworkRewardAds::NetworkRewardAds() : rewardedUnitId(AdSettings::Current().rewardedUnitId) {}

void NetworkRewardAds::Awake() {
    if (!Inst) {
        Inst = this;
        GetRuntime().DontDestroyOnLoad(GetGameObject());
    } else if (Inst != this) {
        GetRuntime().Destroy(GetGameObject());
    }
}

void NetworkRewardAds::Start() {
    CreateAndLoad();
}

void NetworkRewardAds::CreateAndLoad() {
    AdClient* client = GetRuntime().GetServices().ads;
    if (!client) {
        Log::Warning("NetworkRewardAds: no advert client, rewarded advert not requested");
        return;
    }
    // The previous advert is dropped without further calls; its handlers stay quiet unless it is
    // still showing, in which case its result is still this game's to pay.
    rewardedAd = client->CreateRewarded(rewardedUnitId);
    if (!rewardedAd) {
        Log::Warning("NetworkRewardAds: the advert client made no rewarded advert");
        return;
    }
    Ref<NetworkRewardAds> self(this);
    auto paid = std::make_shared<bool>(false);
    rewardedAd->OnAdLoaded.Subscribe([self] {
        if (self)
            self->HandleRewardedAdLoaded();
    });
    rewardedAd->OnAdFailedToLoad.Subscribe([self](const std::string& m) {
        if (self)
            self->HandleRewardedAdFailedToLoad(m);
    });
    rewardedAd->OnAdOpening.Subscribe([self] {
        if (self)
            self->HandleRewardedAdOpening();
    });
    rewardedAd->OnAdFailedToShow.Subscribe([self](const std::string& m) {
        if (self)
            self->HandleRewardedAdFailedToShow(m);
    });
    rewardedAd->OnUserEarnedReward.Subscribe([self, paid](const AdReward& r) {
        if (self)
            self->HandleUserEarnedReward(r, *paid);
    });
    rewardedAd->OnAdClosed.Subscribe([self] {
        if (self)
            self->HandleRewardedAdClosed();
    });
    rewardedAd->LoadAd(AdRequest{});
}

void NetworkRewardAds::WatchRewardAd() {
    if (IsRewardAdAvailable()) {
        rewardedAd->Show();
    }
}

void NetworkRewardAds::HandleRewardedAdLoaded() {
    Log::Info("HandleRewardedAdLoaded event received");
}

void NetworkRewardAds::HandleRewardedAdFailedToLoad(const std::string& message) {
    Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void NetworkRewardAds::HandleRewardedAdOpening() {
    Log::Info("HandleRewardedAdOpening event received");
    Stats::AdvertShowing(true);
}

void NetworkRewardAds::HandleRewardedAdFailedToShow(const std::string& message) {
    Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
    CommonAds::RewardFail();
}

void NetworkRewardAds::HandleUserEarnedReward(const AdReward& reward, bool& paid) {
    Log::Info("HandleRewardedAdRewarded event received for " + AmountText(reward.amount) + " " +
              reward.type);
    if (paid) {
        Log::Info("NetworkRewardAds: this video has already paid its reward");
        return;
    }
    paid = true;
    CommonAds::RewardSuccess();
}

void NetworkRewardAds::HandleRewardedAdClosed() {
    Log::Info("HandleRewardedAdClosed event received");
    Stats::AdvertShowing(false);
}

}  // namespace qm

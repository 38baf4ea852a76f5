// Two interstitial advert slots of the first network, shown in slot order; made once per run.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Services.h"

namespace qm {

class InterAdsDouble : public Component {
  public:
    static inline Ref<InterAdsDouble> Inst;

    InterAdsDouble();

    std::array<std::shared_ptr<InterstitialAd>, 2> interstitials;
    std::array<std::string, 2> androidInterAdsIdArr;

    // Raised when any slot's advert reports the matching event. OnAdFailedToShowEvent and
    // OnUserEarnedRewardEvent are never raised (interstitials report neither).
    AdEvent<> OnAdLoadedEvent;
    AdEvent<> OnAdFailedToLoadEvent;
    AdEvent<> OnAdOpeningEvent;
    AdEvent<> OnAdFailedToShowEvent;
    AdEvent<> OnUserEarnedRewardEvent;
    AdEvent<> OnAdClosedEvent;
    AdEvent<> OnAdLeavingApplicationEvent;

    void Awake() override;

    void RequestInterstitial(int _i);
    AdRequest CreateAdRequest() const { return AdRequest{}; }
    void ShowInterstitialAd(int _i);
    int GetTotalInterAds() const { return static_cast<int>(interstitials.size()); }
    bool IsThisInterAvailable(int _i) const;
    void ReRequest(int _i) { RequestInterstitial(_i); }
    void DestroyInterstitialAd();

    // Logging listeners, offered for binding to the events above.
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();

  private:
    bool ValidSlot(int _i) const;
};

}  // namespace qm

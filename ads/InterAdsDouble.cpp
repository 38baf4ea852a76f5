// Two interstitial slots: request, availability, show-and-destroy, and the logging listeners.
#include "ads/InterAdsDouble.h"
#include "progress/Stats.h"

#include "ads/AdSettings.h"
#include "platform/Log.h"
#include "platform/runtime/Runtime.h"

namespace qm {

// Keeps two interstitial slots, each empty or holding one advert from the client.
// RequestInterstitial fills a slot, ties the advert's events to this object's own events and
// starts the load; ShowInterstitialAd shows it once it is loaded. Showing destroys the advert but
// leaves its pointer in the slot, and the next request for that slot clears it. Awake makes the
// first instance the shared Inst, keeps it across scenes and destroys the object of a later one.
// The unit ids are copied once at construction, so settings applied afterwards do not reach an
// existing object.
InterAdsDouble::InterAdsDouble()
    : androidInterAdsIdArr(AdSettings::Current().androidInterAdsIdArr) {}

void InterAdsDouble::Awake() {
    if (!Inst) {
        Inst = this;
        GetRuntime().DontDestroyOnLoad(GetGameObject());
    } else if (Inst != this) {
        GetRuntime().Destroy(GetGameObject());
    }
}

bool InterAdsDouble::ValidSlot(int _i) const {
    if (_i < 0 || _i >= GetTotalInterAds()) {
        Log::Info("InterAdsDouble: no slot " + std::to_string(_i));
        return false;
    }
    return true;
}

void InterAdsDouble::RequestInterstitial(int _i) {
    if (!ValidSlot(_i)) {
        return;
    }
    auto& slot = interstitials[static_cast<std::size_t>(_i)];
    // The slot is emptied before the client is checked, so a request that fails below leaves it
    // null and IsThisInterAvailable false.
    if (slot) {
        slot->Destroy();
        slot.reset();
    }
    AdClient* client = GetRuntime().GetServices().ads;
    if (!client) {
        Log::Warning("InterAdsDouble: no advert client, interstitial not requested");
        return;
    }
    slot = client->CreateInterstitial(androidInterAdsIdArr[static_cast<std::size_t>(_i)]);
    if (!slot) {
        Log::Warning("InterAdsDouble: the advert client made no interstitial");
        return;
    }
    // The handlers hold a weak handle: an advert that reports after this object is gone is quiet.
    Ref<InterAdsDouble> self(this);
    slot->OnAdLoaded.Subscribe([self] {
        if (self)
            self->OnAdLoadedEvent.Raise();
    });
    slot->OnAdFailedToLoad.Subscribe([self](const std::string&) {
        if (self)
            self->OnAdFailedToLoadEvent.Raise();
    });
    // The level's solving time stops while an advert covers it.
    slot->OnAdOpening.Subscribe([self] {
        // Runs before the check of self, so the solving time is stopped, and resumed on closing,
        // even when this object has gone.
        Stats::AdvertShowing(true);
        if (self)
            self->OnAdOpeningEvent.Raise();
    });
    slot->OnAdClosed.Subscribe([self] {
        Stats::AdvertShowing(false);
        if (self)
            self->OnAdClosedEvent.Raise();
    });
    slot->OnAdLeavingApplication.Subscribe([self] {
        if (self)
            self->OnAdLeavingApplicationEvent.Raise();
    });
    // Loading starts only after the handlers are attached, so a report made during LoadAd itself
    // is not missed.
    slot->LoadAd(CreateAdRequest());
}

void InterAdsDouble::ShowInterstitialAd(int _i) {
    if (!ValidSlot(_i)) {
        return;
    }
    auto& slot = interstitials[static_cast<std::size_t>(_i)];
    if (!slot || !slot->IsLoaded()) {
        Log::Info("Interstitial ad is not ready yet");
        return;
    }
    // The show runs to its end although the advert is destroyed at once.
    slot->Show();
    slot->Destroy();
}

bool InterAdsDouble::IsThisInterAvailable(int _i) const {
    // Tested here without ValidSlot, so asking about a slot that does not exist is answered with
    // no log line.
    if (_i < 0 || _i >= GetTotalInterAds()) {
        return false;
    }
    const auto& slot = interstitials[static_cast<std::size_t>(_i)];
    return slot && slot->IsLoaded();
}

void InterAdsDouble::DestroyInterstitialAd() {
    for (auto& slot : interstitials) {
        if (slot) {
            slot->Destroy();
        }
    }
}

void InterAdsDouble::HandleOnAdLoaded() {
    Log::Info("HandleAdLoaded event received");
}

void InterAdsDouble::HandleOnAdFailedToLoad(const std::string& message) {
    Log::Info("HandleFailedToReceiveAd event received with message: " + message);
}

void InterAdsDouble::HandleOnAdOpened() {
    Log::Info("HandleAdOpened event received");
}

void InterAdsDouble::HandleOnAdClosed() {
    Log::Info("HandleAdClosed event received");
}

void InterAdsDouble::HandleOnAdLeavingApplication() {
    Log::Info("HandleAdLeavingApplication event received");
}

}  // namespace qm

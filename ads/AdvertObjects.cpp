// Making the three advert objects that live for the whole run.
#include "ads/AdvertObjects.h"

#include "ads/AdSettings.h"
#include "ads/InterAdsDouble.h"
#include "ads/NetworkRewardAds.h"
#include "ads/RewardAds.h"
#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Resources.h"

namespace qm {

void MakeAdvertObjects(Runtime& runtime) {
    runtime.CreateObject("InterAdsDouble").AddComponent<InterAdsDouble>();
    runtime.CreateObject("NetworkRewardAds").AddComponent<NetworkRewardAds>();
    runtime.CreateObject("RewardAds").AddComponent<RewardAds>();
}

void SetUpAdverts(Runtime& runtime, const Services& services) {
    if (services.resources && !services.resources->DataRoot().empty()) {
        LoadAndApplyAdSettings(services.resources->DataRoot());
    } else {
        Log::Info("Adverts: no data root, using the built-in settings");
        ApplyAdSettings(AdSettings{});
    }
    MakeAdvertObjects(runtime);
}

}  // namespace qm

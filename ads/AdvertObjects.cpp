// Making the three advert objects that live for the whole run.
#include "ads/AdvertObjects.h"

#include "ads/AdSettings.h"
#include "ads/InterAdsDouble.h"
#include "ads/NetworkRewardAds.h"
#include "ads/RewardAds.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Services.h"

namespace qm {

// Creates one game object for each advert controller, after the settings have been applied when it
// is reached through SetUpAdverts.
void MakeAdvertObjects(Runtime& runtime) {
    runtime.CreateObject("InterAdsDouble").AddComponent<InterAdsDouble>();
    runtime.CreateObject("NetworkRewardAds").AddComponent<NetworkRewardAds>();
    runtime.CreateObject("RewardAds").AddComponent<RewardAds>();
}

void SetUpAdverts(Runtime& runtime, const Services& services) {
    // The settings go first because the controllers' constructors copy from AdSettings::Current
    // and do not look there again.
    LoadAndApplyAdSettings(services.settings);
    MakeAdvertObjects(runtime);
}

}  // namespace qm

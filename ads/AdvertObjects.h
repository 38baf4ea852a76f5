// Making the three advert objects that live for the whole run.
#pragma once

namespace qm {

class Runtime;
struct Services;

// Makes "InterAdsDouble", "NetworkRewardAds" and "RewardAds", each with its controller; they
// survive scene changes. Calling it again (the splash scene loaded a second time) makes
// duplicates that remove themselves at once.
void MakeAdvertObjects(Runtime& runtime);

// For front ends, from the game registration before the first scene: applies the packaged
// settings (services.settings; the defaults without) and makes the advert objects, which start
// with the first scene.
void SetUpAdverts(Runtime& runtime, const Services& services);

}  // namespace qm

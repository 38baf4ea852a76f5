// Making the three advert objects that live for the whole run.
#pragma once

namespace qm {

class Runtime;

// Makes "InterAdsDouble", "NetworkRewardAds" and "RewardAds", each with its controller; they
// survive scene changes. Calling it again (the splash scene loaded a second time) makes
// duplicates that remove themselves at once.
void MakeAdvertObjects(Runtime& runtime);

}  // namespace qm

// How the demo advert network behaves: load delay, fill rate, failures, show lengths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

struct DemoAdSettings {
    double loadDelaySeconds = 1.5;
    double fillRate = 1.0;               // share of loads that fill, 0 to 1
    bool failLoads = false;              // every load reports a failure
    bool failShows = false;              // every show reports a failure
    bool supported = true;               // the second network reports the platform supported
    bool deliverOnWorkerThread = false;  // loads complete on their own thread (real time)
    double interstitialCloseAfterSeconds = 3.0;
    double videoSeconds = 5.0;
    std::string rewardType = "coins";
    double rewardAmount = 10;  // what the first network reports; the game pays its own amount
    std::string videoPlacementId = "rewardedVideo";  // the placement the second network fills
    std::uint64_t seed = 1;                          // for the fill draws
};

// Reads the "demoNetwork" section of the settings text; missing or mistyped keys keep their
// defaults (one log line each), text that is not JSON gives nullopt and one log line.
std::optional<DemoAdSettings> ParseDemoAdSettings(std::string_view json);

}  // namespace qm

// Reading the demo advert network's behaviour from the settings text.
#include "platform/adsdemo/DemoAdSettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace qm {

namespace {

// Turns the settings text into a DemoAdSettings that starts from its defaults. ParseDemoAdSettings
// calls one Read overload per key, chosen by the type of the field, and each overload writes the
// field only when the JSON value has a fitting type. A wrong type is logged here and leaves the
// default in place, while an absent key passes silently. The time and rate fields are then clamped
// to their ranges.
void Mistyped(const char* key) {
    Log::Info(std::string("Settings: demoNetwork \"") + key +
              "\" has the wrong type, keeping its default");
}

// Takes whole numbers as well as fractions, so 3 and 3.0 both work.
void Read(const nlohmann::json& o, const char* key, double& out) {
    if (auto it = o.find(key); it != o.end()) {
        if (it->is_number()) {
            out = it->get<double>();
        } else {
            Mistyped(key);
        }
    }
}

// Takes only true and false; 0, 1 or "true" in quotes count as mistyped.
void Read(const nlohmann::json& o, const char* key, bool& out) {
    if (auto it = o.find(key); it != o.end()) {
        if (it->is_boolean()) {
            out = it->get<bool>();
        } else {
            Mistyped(key);
        }
    }
}

void Read(const nlohmann::json& o, const char* key, std::string& out) {
    if (auto it = o.find(key); it != o.end()) {
        if (it->is_string()) {
            out = it->get<std::string>();
        } else {
            Mistyped(key);
        }
    }
}

// Takes only whole numbers from zero up, so -1 and 1.5 keep the default seed.
void Read(const nlohmann::json& o, const char* key, std::uint64_t& out) {
    if (auto it = o.find(key); it != o.end()) {
        if (it->is_number_unsigned()) {
            out = it->get<std::uint64_t>();
        } else {
            Mistyped(key);
        }
    }
}

}  // namespace

std::optional<DemoAdSettings> ParseDemoAdSettings(std::string_view json) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value to test
    // for.
    auto doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Info("Settings: the settings file is not a JSON object");
        return std::nullopt;
    }
    DemoAdSettings s;
    auto it = doc.find("demoNetwork");
    if (it == doc.end() || !it->is_object()) {
        // No usable section still counts as success with the defaults, unlike the nullopt above.
        return s;
    }
    const nlohmann::json& o = *it;
    Read(o, "loadDelaySeconds", s.loadDelaySeconds);
    Read(o, "fillRate", s.fillRate);
    Read(o, "failLoads", s.failLoads);
    Read(o, "failShows", s.failShows);
    Read(o, "supported", s.supported);
    Read(o, "deliverOnWorkerThread", s.deliverOnWorkerThread);
    Read(o, "interstitialCloseAfterSeconds", s.interstitialCloseAfterSeconds);
    Read(o, "videoSeconds", s.videoSeconds);
    Read(o, "rewardType", s.rewardType);
    Read(o, "rewardAmount", s.rewardAmount);
    Read(o, "videoPlacementId", s.videoPlacementId);
    Read(o, "seed", s.seed);
    // Out-of-range numbers are clamped rather than refused: the demo still runs.
    s.loadDelaySeconds = std::clamp(s.loadDelaySeconds, 0.0, 600.0);
    // A rate of 1.7 becomes 1 and -0.5 becomes 0.
    s.fillRate = std::clamp(s.fillRate, 0.0, 1.0);
    s.interstitialCloseAfterSeconds = std::clamp(s.interstitialCloseAfterSeconds, 0.0, 60.0);
    // The lower bound is above zero, so a parsed video length can be divided by when the progress
    // is worked out.
    s.videoSeconds = std::clamp(s.videoSeconds, 0.1, 600.0);
    return s;
}

}  // namespace qm

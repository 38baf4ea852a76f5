// Reading the advert and store settings from the packaged settings text.
#include "ads/AdSettings.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "progress/Common.h"

namespace qm {

namespace {

// Turns the settings text into an AdSettings value and holds the one copy in force for the
// process. LoadAndApplyAdSettings starts from the defaults, replaces them when ParseAdSettings
// gives a value, and passes the result to ApplyAdSettings, which writes both the shared copy and
// Common's store address. Current hands out a reference to that copy, so a holder of the reference
// sees a later apply, while an object that copied from it does not. Parsing itself changes no
// shared state.
AdSettings& Stored() {
    static AdSettings s;
    return s;
}

void ReadString(const nlohmann::json& obj, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        return;
    }
    if (!it->is_string()) {
        Log::Info(std::string("Settings: \"") + key + "\" is not a string, keeping its default");
        return;
    }
    out = it->get<std::string>();
}

void ReadBool(const nlohmann::json& obj, const char* key, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        return;
    }
    if (!it->is_boolean()) {
        Log::Info(std::string("Settings: \"") + key +
                  "\" is not true or false, keeping its default");
        return;
    }
    out = it->get<bool>();
}

}  // namespace

const AdSettings& AdSettings::Current() {
    return Stored();
}

std::optional<AdSettings> ParseAdSettings(std::string_view json) {
    // The null callback and the false turn exceptions off, so broken text comes back as a
    // discarded value to test for instead of a throw.
    auto doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Info("Settings: the settings file is not a JSON object");
        return std::nullopt;
    }
    AdSettings s;
    if (auto store = doc.find("store"); store != doc.end() && store->is_object()) {
        ReadString(*store, "androidURL", s.androidURL);
    }
    if (auto ads = doc.find("ads"); ads != doc.end() && ads->is_object()) {
        if (auto ids = ads->find("androidInterAdsIdArr"); ids != ads->end()) {
            // The size is compared before the indexing, since [0] and [1] must exist before they
            // are read. One id or three leave both defaults in place: the pair is replaced whole
            // or not at all.
            if (ids->is_array() && ids->size() == s.androidInterAdsIdArr.size() &&
                (*ids)[0].is_string() && (*ids)[1].is_string()) {
                s.androidInterAdsIdArr = {(*ids)[0].get<std::string>(),
                                          (*ids)[1].get<std::string>()};
            } else {
                Log::Info(
                    "Settings: \"androidInterAdsIdArr\" is not two strings, keeping its default");
            }
        }
        ReadString(*ads, "rewardedUnitId", s.rewardedUnitId);
        ReadString(*ads, "androidRewardGameId", s.androidRewardGameId);
        ReadString(*ads, "iOSRewardGameId", s.iOSRewardGameId);
        ReadBool(*ads, "testMode", s.testMode);
        ReadString(*ads, "myPlacementId", s.myPlacementId);
    }
    return s;
}

void ApplyAdSettings(const AdSettings& s) {
    Stored() = s;
    Common::androidURL = s.androidURL;
}

AdSettings LoadAndApplyAdSettings(const std::string* settingsText) {
    AdSettings s;
    if (settingsText) {
        if (auto parsed = ParseAdSettings(*settingsText)) {
            s = *parsed;
        }
    }
    ApplyAdSettings(s);
    return s;
}

}  // namespace qm

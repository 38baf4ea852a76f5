// The advert and store settings of the build, read from the packaged settings file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "progress/Common.h"

namespace qm {

// Unit ids, game ids and the store address. The defaults are the values the game ships with
// when the settings file is missing: clearly marked placeholders, test mode off, the same as
// data/settings.json (a test holds them together).
struct AdSettings {
    std::array<std::string, 2> androidInterAdsIdArr{"PLACEHOLDER-interstitial-unit-0",
                                                    "PLACEHOLDER-interstitial-unit-1"};
    std::string rewardedUnitId = "PLACEHOLDER-rewarded-unit";
    std::string androidRewardGameId = "PLACEHOLDER-video-game-id";
    std::string iOSRewardGameId;
    bool testMode = false;
    std::string myPlacementId = "rewardedVideo";
    std::string androidURL{Common::kStoreAddressPlaceholder};

    // What the advert objects copy when they are made. Set by ApplyAdSettings.
    static const AdSettings& Current();
};

// Reads the "store" and "ads" sections of the settings text. Keys that are missing or of the
// wrong type keep their defaults (one log line each); text that is not JSON gives nullopt and
// one log line.
std::optional<AdSettings> ParseAdSettings(std::string_view json);

// Makes s the settings of the advert objects made from now on and of Common's store address.
void ApplyAdSettings(const AdSettings& s);

// Parses and applies the settings text the front end read (services.settings); keeps the
// defaults when there is none or it is broken. Returns what was applied.
AdSettings LoadAndApplyAdSettings(const std::string* settingsText);

}  // namespace qm

// Common's sound, rating and layout facades: sounds through the one sound object, the store page
// through the platform's address opener.
#include <cctype>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "progress/AudioPlay.h"
#include "progress/Common.h"

namespace qm {

void Common::PlayClick() {
    if (AudioPlay::Inst) {
        AudioPlay::Inst->PlayClick();
    }
}

void Common::TouchSound() {
    if (AudioPlay::Inst) {
        AudioPlay::Inst->PlayTouchSound();
    }
}

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsRateAddress(std::string_view url) {
    // The address is a setting: only web pages and the store's own scheme may be opened, and
    // nothing that could smuggle a second line or a control character to the opener.
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u == 127) {
            return false;
        }
    }
    for (std::string_view scheme : {"https://", "http://", "market:"}) {
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) {
            return true;
        }
    }
    return false;
}

void Common::Rate() {
    if (!IsRateAddress(androidURL)) {
        Log::Info("Rate: refused the store address \"" + androidURL + "\"");
        return;
    }
    Runtime* rt = GetRuntime();
    UrlOpener* opener = rt ? rt->GetServices().browser : nullptr;
    if (!opener) {
        Log::Info("Rate: no address opener on this platform");
        return;
    }
    opener->Open(androidURL);
}

float Common::GetTopYExtraInGame(float d, float screenHeight) {
    return screenHeight + (screenHeight / -1334.0f) * (TOP_BAR_HEIGHT + d);
}

}  // namespace qm

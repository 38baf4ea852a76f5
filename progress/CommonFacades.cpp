// Common's sound, rating and layout facades: sounds through the one sound object, the store page
// through the platform's address opener.
#include <cctype>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Addresses.h"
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

bool IsRateAddress(std::string_view url) {
    return IsOpenableAddress(url);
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
    return BoardGeometry::TopExtra(d, screenHeight);
}

}  // namespace qm

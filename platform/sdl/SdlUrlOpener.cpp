// The browser opener of the desktop game.
#include "platform/sdl/SdlUrlOpener.h"

#include <SDL.h>

#include "platform/Log.h"
#include "platform/services/Addresses.h"

namespace qm::sdl {

// Passes an address to launch_ only after IsOpenableAddress accepts it. The constructor puts
// SDL_OpenURL in place of an empty launch function, so Open calls launch_ without testing it.
// Refusals and launch errors go to the log, as Open returns nothing.
SdlUrlOpener::SdlUrlOpener(Launch launch) : launch_(std::move(launch)) {
    if (!launch_) {
        launch_ = [](const std::string& url) -> std::optional<std::string> {
            if (SDL_OpenURL(url.c_str()) != 0) {
                return std::string(SDL_GetError());
            }
            return std::nullopt;
        };
    }
}

void SdlUrlOpener::Open(std::string_view url) {
    std::string u(url);
    if (!IsOpenableAddress(url)) {
        Log::Warning("browser: refusing to open \"" + u + "\"");
        return;
    }
    if (auto error = launch_(u)) {
        Log::Warning("browser: could not open " + u + ": " + *error);
    }
}

}  // namespace qm::sdl

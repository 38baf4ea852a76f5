// The browser opener of the desktop game.
#include "platform/sdl/SdlUrlOpener.h"

#include <cctype>
#include <string>

#include <SDL.h>

#include "platform/Log.h"

namespace qm::sdl {

bool IsOpenableUrl(std::string_view url) {
    std::string lower;
    for (char c : url.substr(0, 16)) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    bool scheme = lower.starts_with("https://") || lower.starts_with("http://") ||
                  lower.starts_with("market://");
    if (!scheme) {
        return false;
    }
    // Control characters and spaces have no place in an address handed to another program.
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 32 || c == 127) {
            return false;
        }
    }
    return true;
}

void SdlUrlOpener::Open(std::string_view url) {
    std::string u(url);
    if (!IsOpenableUrl(url)) {
        Log::Warning("browser: refusing to open \"" + u + "\"");
        return;
    }
    if (SDL_OpenURL(u.c_str()) != 0) {
        Log::Warning("browser: could not open " + u + ": " + SDL_GetError());
    }
}

}  // namespace qm::sdl

// The desktop's key names and modifiers handed to the host's key table.
#include "platform/sdl/SdlKeys.h"

#include <vector>

#include <SDL.h>

#include "platform/host/KeyTable.h"

namespace qm {

std::optional<InputEvent> DesktopKeyDown(std::int32_t sdlKeycode, std::uint16_t sdlMod) {
    unsigned mods = 0;
    mods |= (sdlMod & KMOD_SHIFT) ? unsigned{kModShift} : 0u;
    mods |= (sdlMod & KMOD_CTRL) ? unsigned{kModCtrl} : 0u;
    mods |= (sdlMod & KMOD_ALT) ? unsigned{kModAlt} : 0u;
    mods |= (sdlMod & KMOD_GUI) ? unsigned{kModMeta} : 0u;
    return NamedKeyEventFor(SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode)), mods);
}

std::vector<InputEvent> DesktopText(std::string_view utf8) {
    // The game only offers ASCII letters; other characters are left out.
    std::vector<InputEvent> out;
    for (char c : utf8) {
        if (std::optional<InputEvent> e = KeyEventFor(std::string_view(&c, 1))) {
            out.push_back(*e);
        }
    }
    return out;
}

}  // namespace qm

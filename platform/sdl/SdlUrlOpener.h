// Opens web and store addresses through SDL_OpenURL, refusing any other kind of address.
#pragma once

#include <string_view>

#include "platform/runtime/Services.h"

namespace qm::sdl {

// Only http, https and the store's own market: scheme; never through a shell.
bool IsOpenableUrl(std::string_view url);

class SdlUrlOpener final : public UrlOpener {
  public:
    void Open(std::string_view url) override;
};

}  // namespace qm::sdl

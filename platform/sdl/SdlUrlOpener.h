// Opens web and store addresses through SDL_OpenURL, refusing any other kind of address.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Services.h"

namespace qm::sdl {

// Only what IsOpenableAddress allows goes to the system, and never through a shell.
class SdlUrlOpener final : public UrlOpener {
  public:
    // Hands an address to the system; an error text when it could not.
    using Launch = std::function<std::optional<std::string>(const std::string& url)>;

    // Without a launch function: SDL_OpenURL.
    explicit SdlUrlOpener(Launch launch = {});
    void Open(std::string_view url) override;

  private:
    Launch launch_;
};

}  // namespace qm::sdl

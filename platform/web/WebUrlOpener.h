// The browser's address opener: the shared address rule in front of the page's new-tab call.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/Services.h"

namespace qm {

// Opens what IsOpenableAddress allows in a new tab, without giving it a handle on the game's
// page (the page's side does that); anything else is refused with one log line.
class WebUrlOpener final : public UrlOpener {
  public:
    using Launch = std::function<void(const std::string& url)>;

    explicit WebUrlOpener(Launch launch) : launch_(std::move(launch)) {}
    void Open(std::string_view url) override;

  private:
    Launch launch_;
};

}  // namespace qm

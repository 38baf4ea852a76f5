// Refusing the addresses the page must not open.
#include "platform/web/WebUrlOpener.h"

#include "platform/Log.h"
#include "platform/services/Addresses.h"

namespace qm {

void WebUrlOpener::Open(std::string_view url) {
    std::string u(url);
    if (!IsOpenableAddress(url)) {
        Log::Warning("browser: refusing to open \"" + u + "\"");
        return;
    }
    if (launch_) {
        launch_(u);
    }
}

}  // namespace qm

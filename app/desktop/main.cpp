// quillmark: the desktop game.
#include "ads/AdvertObjects.h"
#include "game/GameRegistry.h"
#include "platform/adsdemo/DemoAdNetwork.h"
#include "platform/sdl/DesktopGame.h"

int main(int argc, char** argv) {
    qm::DesktopOptions options;
    if (auto done = qm::ParseDesktopOptions(argc, argv, options)) {
        return *done;
    }
    return qm::RunDesktopGame(options, [](qm::Runtime& rt, qm::Services& services) {
        qm::RegisterGame(rt);
        // No advert network is reachable from here: the demo network stands in for both, with
        // the load delays, no-fills and failures its settings give.
        qm::InstallDemoAdNetwork(rt, services);
    });
}

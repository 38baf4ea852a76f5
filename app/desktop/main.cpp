// quillmark: the desktop game.
#include "game/GameRegistry.h"
#include "platform/adsdemo/DemoAdNetwork.h"
#include "platform/sdl/DesktopGame.h"

int main(int argc, char** argv) {
    return qm::RunDesktopGame(argc, argv, [](qm::Runtime& rt, qm::Services& services) {
        qm::RegisterGame(rt);
        // No advert network is reachable from here: the demo network stands in for both, with
        // the load delays, no-fills and failures its settings give.
        qm::InstallDemoAdNetwork(rt, services);
    });
}

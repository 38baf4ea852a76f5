// quillmark in the browser: installs the game's scenes on the web back end.
#include "platform/web/WebGame.h"

#if QM_WEB_HAS_GAME
#include "game/GameRegistry.h"
#include "platform/adsdemo/DemoAdNetwork.h"
#else
#include "platform/headless/HeadlessGame.h"
#endif

int main() {
#if QM_WEB_HAS_GAME
    qm::RunWebGame([](qm::Runtime& rt, qm::Services& services) {
        qm::RegisterGame(rt);
        // No advert network is reachable from the page: the demo network stands in for both,
        // on timed actions (the page has no threads).
        qm::InstallDemoAdNetwork(rt, services);
    });
#else
    qm::RunWebGame(qm::RegisterDemoGame);
#endif
    return 0;
}

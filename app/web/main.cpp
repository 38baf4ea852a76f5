// quillmark in the browser: installs the game's scenes on the web back end.
#include "game/GameRegistry.h"
#include "platform/adsdemo/DemoAdNetwork.h"
#include "platform/web/WebGame.h"

int main() {
    // Two parts, a task each before the first frame.
    qm::RunWebGame({[](qm::Runtime& rt, qm::Services& /*services*/) { qm::RegisterGame(rt); },
                    [](qm::Runtime& rt, qm::Services& services) {
                        // No advert network is reachable from the page: the demo network stands
                        // in for both, on timed actions (the page has no threads).
                        qm::InstallDemoAdNetwork(rt, services);
                    }});
    return 0;
}

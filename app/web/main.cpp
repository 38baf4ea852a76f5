// quillmark in the browser: installs the game's scenes on the web back end.
#include "platform/web/WebGame.h"

#if QM_WEB_HAS_GAME
#include "screens/GameRegistry.h"
#else
#include "platform/headless/HeadlessGame.h"
#endif

int main() {
#if QM_WEB_HAS_GAME
    qm::RunWebGame([](qm::Runtime& rt, qm::Services&) { qm::RegisterGame(rt); });
#else
    qm::RunWebGame(qm::RegisterDemoGame);
#endif
    return 0;
}

// quillmark: the desktop game.
#include "platform/sdl/DesktopGame.h"

#ifdef QM_DESKTOP_RUNS_GAME
#include "screens/GameRegistry.h"
#endif

int main(int argc, char** argv) {
    qm::DesktopOptions options;
    if (auto done = qm::ParseDesktopOptions(argc, argv, options)) {
        return *done;
    }
#ifdef QM_DESKTOP_RUNS_GAME
    return qm::RunDesktopGame(options,
                              [](qm::Runtime& rt, qm::Services&) { qm::RegisterGame(rt); });
#else
    return qm::RunDesktopGame(options, qm::RegisterDemoGame);
#endif
}

// quillmark: the desktop game.
#include "platform/sdl/DesktopGame.h"

int main(int argc, char** argv) {
    qm::DesktopOptions options;
    if (auto done = qm::ParseDesktopOptions(argc, argv, options)) {
        return *done;
    }
    return qm::RunDesktopGame(options, qm::RegisterDemoGame);
}

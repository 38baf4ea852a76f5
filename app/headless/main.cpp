// quillmark-headless: boots the game without a window and runs a script of actions.
#include "platform/headless/HeadlessGame.h"
#include "screens/GameRegistry.h"

int main(int argc, char** argv) {
    return qm::RunHeadlessDriver(argc, argv,
                                 [](qm::Runtime& rt, qm::Services&) { qm::RegisterGame(rt); });
}

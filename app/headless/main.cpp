// quillmark-headless: boots the game without a window and runs a script of actions; with
// --ads demo the demo advert network plays the adverts.
#include "game/GameRegistry.h"
#include "platform/adsdemo/DemoAdNetwork.h"
#include "platform/headless/HeadlessGame.h"

int main(int argc, char** argv) {
    return qm::RunHeadlessDriver(
        argc, argv, [](qm::Runtime& rt, qm::Services&) { qm::RegisterGame(rt); },
        {{"demo", qm::InstallDemoAdNetwork}});
}

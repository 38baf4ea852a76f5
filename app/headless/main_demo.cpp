// quillmark-headless-demo: the headless driver on the runtime's small demo game (runtime tests).
#include "platform/headless/HeadlessGame.h"

int main(int argc, char** argv) {
    return qm::RunHeadlessDriver(argc, argv, qm::RegisterDemoGame);
}

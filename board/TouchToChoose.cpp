// Press receiver of an option tile.
#include "board/TouchToChoose.h"

#include "board/GameSceneCG.h"
#include "board/TouchGate.h"
#include "progress/Common.h"

namespace qm {

void TouchToChoose::OnPress() {
    if (!BoardTouchAllowed(GetRuntime())) {
        return;
    }
    Common::TouchSound();
    if (GameSceneCG::Inst) {
        GameSceneCG::Inst->YourChoice(GetGameObject());
    }
}

}  // namespace qm

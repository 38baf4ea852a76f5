// Press receiver of a blank tile.
#include "board/TouchToFill.h"

#include "board/GameSceneCG.h"
#include "board/TouchGate.h"
#include "progress/Common.h"

namespace qm {

void TouchToFill::OnPress() {
    if (!BoardTouchAllowed(GetRuntime())) {
        return;
    }
    Common::TouchSound();
    if (GameSceneCG::Inst) {
        GameSceneCG::Inst->StartToFill(GetGameObject());
    }
}

}  // namespace qm

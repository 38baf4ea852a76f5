// The quote-info panel: its OK button starts the level-completion sequence.
#include "screens/CGInfo.h"

#include "progress/Common.h"
#include "screens/GameScene.h"

namespace qm {

void CGInfo::Start() {
    if (btnOK) {
        btnOK->AddListener([this] {
            Common::PlayClick();
            if (GameScene::Inst) {
                GameScene::Inst->GameSuccess(0, &GetGameObject());
            }
        });
    }
}

}  // namespace qm

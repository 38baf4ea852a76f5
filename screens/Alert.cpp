// The alert panel's Close and OK buttons and their timed actions.
#include "screens/Alert.h"

#include "progress/Common.h"
#include "screens/GameScene.h"

namespace qm {

void Alert::Start() {
    if (btnClose) {
        btnClose->AddListener([this] {
            Common::PlayClick();
            Close(Common::TIME_SWITCH);
        });
    }
    if (btnOk) {
        btnOk->AddListener([this] {
            Common::PlayClick();
            Act(Common::TIME_SWITCH, byAct);
        });
    }
}

void Alert::Close(float _time) {
    After(
        _time,
        [this] {
            GetGameObject().SetActive(false);
            if (GameScene::Inst) {
                GameScene::Inst->touchAllowed = true;
            }
        },
        "Close");
}

void Alert::Act(float _time, int _byAct) {
    After(
        _time,
        [_byAct] {
            if (_byAct == Common::Hint) {
                if (GameScene::Inst) {
                    GameScene::Inst->ShowHint();
                }
            } else if (_byAct == Common::MoreCoin) {
                Common::CallReward();
            }
        },
        "Act");
}

}  // namespace qm

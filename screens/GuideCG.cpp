// The hand-gesture guide panel: both buttons give touch back at once and hide it 0.1 s later.
#include "screens/GuideCG.h"

#include "progress/Common.h"
#include "screens/GameScene.h"

namespace qm {

namespace {

void AllowTouch() {
    if (GameScene::Inst) {
        GameScene::Inst->touchAllowed = true;
    }
}

}  // namespace

void GuideCG::Start() {
    if (btnClose) {
        btnClose->AddListener([this] {
            Common::PlayClick();
            AllowTouch();
            ClosePanel(Common::TIME_SWITCH);
        });
    }
    if (btnIknow) {
        btnIknow->AddListener([this] {
            Common::PlayClick();
            AllowTouch();
            Common::SetIntAndSave(Common::KEY_CG_HAND_GUESTURE, 1);
            ClosePanel(Common::TIME_SWITCH);
        });
    }
}

void GuideCG::ClosePanel(float _time) {
    After(
        _time, [this] { GetGameObject().SetActive(false); }, "ClosePanel");
}

}  // namespace qm

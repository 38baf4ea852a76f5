// The alert panel's Close and OK buttons and their timed actions.
#include "screens/Alert.h"

#include "progress/Common.h"
#include "screens/AlertKinds.h"
#include "screens/GameScene.h"

namespace qm {

// Connects the panel's buttons, where present, to two timed actions: a press plays the click, then
// Close or Act hands its work to After. Act takes byAct as it stands at the press and carries a
// copy, and it does not itself hide the panel.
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
            // A kind without a row, or a row with a null act such as Guide, makes OK do nothing.
            if (const AlertKind* row = FindAlertKind(_byAct); row && row->act) {
                row->act();
            }
        },
        "Act");
}

}  // namespace qm

// The control panel: eight buttons, each clicking at once and acting 0.1 s later.
#include "screens/Control.h"

#include "progress/Coins.h"
#include "progress/Common.h"
#include "screens/GameFace.h"
#include "screens/GameScene.h"

namespace qm {

// Shows the coin total first, then ties each button to its timed action. A button left unset is
// skipped.
void Control::Start() {
    UpdateTotalCoin();
    // The action is passed as a member pointer, so one listener body serves all eight buttons: the
    // click sounds at once, then the action gets TIME_DELAY as its wait.
    auto bind = [this](const Ref<Button>& b, void (Control::*action)(float)) {
        if (b) {
            b->AddListener([this, action] {
                Common::PlayClick();
                (this->*action)(TIME_DELAY);
            });
        }
    };
    bind(btnClose, &Control::CloseControlPanel);
    bind(btnHint, &Control::Hint);
    bind(btnMoreCoin, &Control::MoreCoin);
    bind(btnClear, &Control::ClearCurrLevel);
    bind(btnReset, &Control::ResetGame);
    bind(btnHowToPlay, &Control::HowToPlay);
    bind(btnHome, &Control::BackToHome);
    bind(btnRate, &Control::RateThisGame);
}

void Control::UpdateTotalCoin() {
    if (txtTotalCoin) {
        txtTotalCoin->text = std::to_string(Coins::Balance());
    }
}

// Undoes GameFace::OpenControlPanel: that sets touchAllowed to false, this sets it back to true
// and hides the panel, both when the wait ends.
void Control::CloseControlPanel(float _wTime) {
    After(
        _wTime,
        [this] {
            if (GameScene::Inst) {
                GameScene::Inst->touchAllowed = true;
            }
            GetGameObject().SetActive(false);
        },
        "CloseControlPanel");
}

// Hides the panel before asking for the alert, which GameFace shows after a further wait of
// TIME_SWITCH. Unlike CloseControlPanel, it leaves touchAllowed as it is.
void Control::Hint(float _wTime) {
    After(
        _wTime,
        [this] {
            GetGameObject().SetActive(false);
            if (GameFace::Inst) {
                GameFace::Inst->Hint();
            }
        },
        "Hint");
}

void Control::MoreCoin(float _wTime) {
    After(
        _wTime,
        [this] {
            GetGameObject().SetActive(false);
            if (GameFace::Inst) {
                GameFace::Inst->MoreCoin();
            }
        },
        "MoreCoin");
}

// Two waits add up here: _wTime, then the TIME_SWITCH that GameFace::ClearThisLevel puts before
// the board is cleared.
void Control::ClearCurrLevel(float _wTime) {
    After(
        _wTime,
        [this] {
            GetGameObject().SetActive(false);
            if (GameFace::Inst) {
                GameFace::Inst->ClearThisLevel();
            }
        },
        "ClearCurrLevel");
}

// The panel isn't hidden first, since ResetGame loads the scene afresh.
void Control::ResetGame(float _wTime) {
    After(
        _wTime,
        [] {
            if (GameFace::Inst) {
                GameFace::Inst->ResetGame();
            }
        },
        "ResetGame");
}

void Control::HowToPlay(float _wTime) {
    After(
        _wTime,
        [this] {
            GetGameObject().SetActive(false);
            if (!GameFace::Inst) {
                return;
            }
            // Game id 0 has its own guide panel; other ids get the guide alert. With no GameScene
            // the id counts as 0.
            int g = GameScene::Inst ? GameScene::Inst->GetCurrGameId() : 0;
            if (g == 0) {
                GameFace::Inst->ShowCGGuide();
            } else {
                GameFace::Inst->ShowGuide();
            }
        },
        "HowToPlay");
}

void Control::BackToHome(float _wTime) {
    After(
        _wTime,
        [] {
            if (GameFace::Inst) {
                GameFace::Inst->HomeScene();
            }
        },
        "BackToHome");
}

void Control::RateThisGame(float _wTime) {
    After(
        _wTime, [] { Common::Rate(); }, "RateThisGame");
}

}  // namespace qm

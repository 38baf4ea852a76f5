// The success panel: home, next level and rate, each after its short wait.
#include "screens/Success.h"

#include "platform/runtime/Runtime.h"
#include "progress/Common.h"

namespace qm {

// Wires the panel's buttons, where set, to a click sound followed by a delayed action: home and
// next load a scene, and rate calls Common::Rate.
void Success::Start() {
    if (btnHome) {
        btnHome->AddListener([this] {
            Common::PlayClick();
            JumpToScene(Common::TIME_SCENE_TRANSITION, "LevelPackScene");
        });
    }
    if (btnNext) {
        btnNext->AddListener([this] {
            Common::PlayClick();
            // Only the scene's name is passed on; which level it opens is not decided here.
            JumpToScene(Common::TIME_SCENE_TRANSITION, "GameScene");
        });
    }
    if (btnRate) {
        btnRate->AddListener([this] {
            Common::PlayClick();
            RateGame(Common::TIME_SWITCH);
        });
    }
}

void Success::SetTxt(Text& _txt, const std::string& _txtStr) {
    _txt.text = _txtStr;
}

void Success::JumpToScene(float _time, std::string _sceneName) {
    // The name moves into the closure because the action runs after this method has returned.
    After(
        _time, [this, name = std::move(_sceneName)] { GetRuntime().LoadScene(name); },
        "JumpToScene");
}

void Success::RateGame(float _time) {
    After(
        _time, [] { Common::Rate(); }, "RateGame");
}

}  // namespace qm

// The splash screen's controller: shows the splash, then opens the pack list.
#pragma once

#include "platform/runtime/GameObject.h"

namespace qm {

class StartScene : public Component {
  public:
    static constexpr float kSplashSeconds = 3.5f;

    void Awake() override;
    void Start() override;
    // Timed action: wait, then load "LevelPackScene".
    void JumpNextScene(float _timeInsec);
};

// 100 screen pixels make one world unit, on every scene.
void SetCameraForScreen(Runtime& rt);

}  // namespace qm

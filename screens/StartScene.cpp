// The splash screen's controller.
#include "screens/StartScene.h"

#include "platform/runtime/Runtime.h"

namespace qm {

// Sets the camera's size as the scene wakes, then queues a delayed action that opens the pack list
// once the splash time has passed.
void SetCameraForScreen(Runtime& rt) {
    rt.MainCamera().orthographicSize = rt.MainCamera().NormalSize();
}

void StartScene::Awake() {
    SetCameraForScreen(GetRuntime());
}

void StartScene::Start() {
    JumpNextScene(kSplashSeconds);
}

void StartScene::JumpNextScene(float _timeInsec) {
    After(
        _timeInsec, [this] { GetRuntime().LoadScene("LevelPackScene"); }, "JumpNextScene");
}

}  // namespace qm

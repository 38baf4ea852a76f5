// Board zoom and pan: the camera's view size follows a pinch, its position a drag on empty board.
#include "camera/Zoom.h"

#include <cmath>

#include "platform/runtime/Runtime.h"
#include "progress/GameScreen.h"

namespace qm {

bool Zoom::TouchAllowed() const {
    if (touchGate) {
        return touchGate();
    }
    const GameScreen* scene = GameScreen::Live();
    return scene != nullptr && scene->GetTouchAllowedState();
}

void Zoom::Start() {
    Runtime& rt = GetRuntime();
    rt.GetInput().SetMultiTouchEnabled(true);
    GameObject& self = GetGameObject();
    parentObject = self.Parent();
    ScreenSize = {rt.Column().w, rt.Column().h};
    originalPos = rt.MainCamera().position;
    // Mirrors the carrier through the origin; an object at x = y = 0 stays where it is.
    Vec3 p = self.LocalPosition();
    self.SetLocalPosition({-p.x, -p.y, p.z});
    // The normal view shows the whole column, as the scene's camera starts.
    originalSize = rt.MainCamera().NormalSize();
    limitSize = originalSize + originalSize * -0.1f * static_cast<float>(maxCount);
    isMousePressed = false;
}

void Zoom::Update() {
    if (!TouchAllowed()) {
        return;
    }
    Runtime& rt = GetRuntime();
    const Input& in = rt.GetInput();
    if (in.PointerDown()) {
        Vec3 world = rt.MainCamera().ScreenToWorld(in.PointerPosition());
        // A press on a tile (or anything with a press area) selects; only empty board pans.
        if (rt.RayCast2D({world.x, world.y}) == nullptr) {
            isMousePressed = true;
            CalNewScr();
            firstPos = in.PointerPosition();
            lastPos = in.PointerPosition();
        }
    } else if (in.PointerUp()) {
        isMousePressed = false;
    }
    if (isMousePressed && in.TouchCount() == 1 && in.GetTouch(0).phase == TouchPhase::Moved) {
        MoveCam();
    } else if (in.TouchCount() == 1 && in.GetTouch(0).phase == TouchPhase::Began &&
               in.GetTouch(0).tapCount == 2) {
        ResetCam();
    }
    MultiTouch();
}

void Zoom::CalNewScr() {
    Runtime& rt = GetRuntime();
    // The view is the column's; beside it the world is covered over.
    float w = rt.Column().w;
    float h = rt.Column().h;
    // The visible height in pixels of the normal view (100 pixels a world unit).
    float s = rt.MainCamera().orthographicSize * 200.0f;
    limitMoveX = std::fabs(w - s * w / h);
    limitMoveY = std::fabs(h - s);
}

void Zoom::MoveCam() {
    Runtime& rt = GetRuntime();
    Vec2 p = rt.GetInput().PointerPosition();
    if (std::fabs(p.x - firstPos.x) >= limitMoveX || std::fabs(p.y - firstPos.y) >= limitMoveY) {
        return;
    }
    Vec2 d = p - lastPos;
    lastPos = p;
    Camera& cam = rt.MainCamera();
    Vec2 c = cam.WorldToScreen(cam.position);
    cam.position = cam.ScreenToWorld(c - d, cam.position.z);
}

void Zoom::ResetCam() {
    Camera& cam = GetRuntime().MainCamera();
    cam.orthographicSize = originalSize;
    cam.position = {0, 0, -10};
}

void Zoom::MultiTouch() {
    const Input& in = GetRuntime().GetInput();
    if (in.TouchCount() != 2 || in.GetTouch(0).phase != TouchPhase::Moved ||
        in.GetTouch(1).phase != TouchPhase::Moved) {
        return;
    }
    const Touch& t0 = in.GetTouch(0);
    const Touch& t1 = in.GetTouch(1);
    curDist = t0.position - t1.position;
    prevDist = (t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition);
    midPoint = (t0.position + t1.position) * 0.5f;
    float g = curDist.Length() - prevDist.Length();
    if (g != 0) {
        Step(g > 0);
    }
}

void Zoom::Step(bool in) {
    Camera& cam = GetRuntime().MainCamera();
    float size = cam.orthographicSize;
    if (in) {
        if (size > limitSize) {
            cam.orthographicSize = size - scale_factor * size;
        }
    } else if (size < originalSize) {
        cam.orthographicSize = size + scale_factor * size;
    } else {
        ResetCam();
    }
}

void Zoom::ZoomIn() {
    for (int k = 0; k < kKeySteps && TouchAllowed(); ++k) {
        Step(true);
    }
}

void Zoom::ZoomOut() {
    for (int k = 0; k < kKeySteps && TouchAllowed(); ++k) {
        Step(false);
    }
}

void Zoom::WholeBoard() {
    if (TouchAllowed()) {
        ResetCam();
    }
}

}  // namespace qm

// Board zoom and pan: the camera's view size follows a pinch, its position a drag on empty board.
#include "camera/Zoom.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Sprite.h"
#include "puzzle/BoardGeometry.h"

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
    // A focus that moved to a board tile (keys, a screen reader) is brought into a zoomed view.
    if (const GameObject* f = rt.Focus(); f != followed_) {
        followed_ = f;
        if (const Sprite* sp = f ? f->GetComponent<Sprite>() : nullptr) {
            const Vec2 px = sp->PixelSize();
            const Vec2 sc = f->WorldScale();
            Follow(f->WorldPosition(), 0.5f * std::max(px.x * sc.x, px.y * sc.y) / kPixelsPerUnit);
        }
    }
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

void Zoom::Follow(Vec3 world, float halfSize) {
    Runtime& rt = GetRuntime();
    Camera& cam = rt.MainCamera();
    const float extra = originalSize - cam.orthographicSize;
    if (extra <= 0) {
        return;  // the normal view shows the whole board
    }
    const Rect& col = rt.Column();
    const float scale = cam.ColumnScale();
    const float ppu = cam.PixelsPerUnit();
    const float margin = halfSize * ppu + 8.0f * scale;
    // What the top bar and the option keys with the bottom bar cover of the column.
    const float top = BoardGeometry::kTopBarHeight * scale + margin;
    const float bottom =
        (BoardGeometry::kOptionBarY + BoardGeometry::kOptionBarGap) * scale + margin;
    const Vec2 p = cam.WorldToScreen(world);
    auto push = [](float v, float lo, float hi) {
        if (lo > hi) {
            return v - (lo + hi) * 0.5f;  // narrower than the tile: centre it
        }
        return v < lo ? v - lo : v > hi ? v - hi : 0.0f;
    };
    const float dx = push(p.x, col.x + margin, col.x + col.w - margin);
    const float dy = push(p.y, col.y + bottom, col.y + col.h - top);
    // The zoomed view stays inside the normal one, which is centred on the origin.
    const float limitY = extra;
    const float limitX = extra * col.w / col.h;
    cam.position.x = std::clamp(cam.position.x + dx / ppu, -limitX, limitX);
    cam.position.y = std::clamp(cam.position.y + dy / ppu, -limitY, limitY);
}

void Zoom::WholeBoard() {
    if (TouchAllowed()) {
        ResetCam();
    }
}

}  // namespace qm

// Sprites, widgets, buttons and the camera: geometry and small behaviour.
#include <cmath>

#include "platform/runtime/Camera.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"

namespace qm {

Vec2 Sprite::PixelSize() const {
    return image ? Vec2{image->width, image->height} : Vec2{0, 0};
}

Rect Sprite::WorldRect() const {
    Vec3 p = GetGameObject().WorldPosition();
    Vec2 s = GetGameObject().WorldScale();
    Vec2 size = PixelSize();
    return Rect::FromCenter({p.x, p.y}, {std::fabs(size.x * s.x) / kPixelsPerUnit,
                                         std::fabs(size.y * s.y) / kPixelsPerUnit});
}

namespace {

// The reference rectangle of the whole screen: wider or narrower than 750 when the aspect differs.
Rect ScreenInReference(const Runtime& rt) {
    float s = rt.UiScale();
    float w = static_cast<float>(rt.ScreenWidth()) / s;
    return {(kRefWidth - w) * 0.5f, 0, w, kRefHeight};
}

}  // namespace

Rect Widget::ReferenceRect() const {
    const Runtime& rt = GetRuntime();
    if (fillScreen) {
        return ScreenInReference(rt);
    }
    Rect parent{0, 0, kRefWidth, kRefHeight};
    for (GameObject* p = GetGameObject().Parent(); p; p = p->Parent()) {
        if (auto* w = p->GetComponent<Widget>()) {
            parent = w->ReferenceRect();
            break;
        }
    }
    Vec2 c{parent.x + anchor.x * parent.w + position.x,
           parent.y + anchor.y * parent.h + position.y};
    return Rect::FromCenter(c, size);
}

Rect Widget::ScreenRect() const {
    const Runtime& rt = GetRuntime();
    float s = rt.UiScale();
    float offset = (static_cast<float>(rt.ScreenWidth()) - kRefWidth * s) * 0.5f;
    Rect r = ReferenceRect();
    return {offset + r.x * s, r.y * s, r.w * s, r.h * s};
}

void Button::Click() {
    auto copy = listeners_;
    for (auto& fn : copy) {
        fn();
    }
}

Image* Button::GetImage() const {
    if (auto* img = GetGameObject().GetComponent<Image>()) {
        return img;
    }
    return GetGameObject().GetComponentInChildren<Image>(true);
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    float ppu = PixelsPerUnit();
    return {static_cast<float>(width_) * 0.5f + (world.x - position.x) * ppu,
            static_cast<float>(height_) * 0.5f + (world.y - position.y) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 screen, float z) const {
    float ppu = PixelsPerUnit();
    return {position.x + (screen.x - static_cast<float>(width_) * 0.5f) / ppu,
            position.y + (screen.y - static_cast<float>(height_) * 0.5f) / ppu, z};
}

void Camera::Reset() {
    orthographicSize = static_cast<float>(height_) / kPixelsPerUnit * 0.5f;
    position = {0, 0, -10};
}

void Camera::SetScreenSize(int w, int h) {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
}

}  // namespace qm

// Sprites, widgets, buttons and the camera: geometry (the column included) and small behaviour.
#include <algorithm>
#include <cmath>

#include "platform/runtime/Camera.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"

namespace qm {

// A sprite without an image has zero size, so the rectangles computed from it collapse to its
// position, widened only by any press margin.
Vec2 Sprite::PixelSize() const {
    return image ? Vec2{image->width, image->height} : Vec2{0, 0};
}

// The object's world position is the centre of the rectangle. A negative scale mirrors the sprite,
// so the absolute value keeps width and height from going negative.
Rect Sprite::WorldRect() const {
    Vec3 p = GetGameObject().WorldPosition();
    Vec2 s = GetGameObject().WorldScale();
    Vec2 size = PixelSize();
    return Rect::FromCenter({p.x, p.y}, {std::fabs(size.x * s.x) / kPixelsPerUnit,
                                         std::fabs(size.y * s.y) / kPixelsPerUnit});
}

// Position and scale come from the caller, not from the object. The margins are in image pixels
// and so grow with the scale, each side separately.
Rect Sprite::PressRectAt(Vec3 pos, Vec2 scale) const {
    Vec2 size = PixelSize();
    float ux = std::fabs(scale.x) / kPixelsPerUnit, uy = std::fabs(scale.y) / kPixelsPerUnit;
    Rect r = Rect::FromCenter({pos.x, pos.y}, {size.x * ux, size.y * uy});
    return {r.x - pressMargin.left * ux, r.y - pressMargin.bottom * uy,
            r.w + (pressMargin.left + pressMargin.right) * ux,
            r.h + (pressMargin.bottom + pressMargin.top) * uy};
}

// Turns the world distance by which the other sprite sticks out on each side into this sprite's
// image pixels. Margins only grow, so repeated calls cover several sprites.
void Sprite::ExtendPressAreaOver(const Sprite& other) {
    Vec2 s = GetGameObject().WorldScale();
    float ux = std::fabs(s.x) / kPixelsPerUnit, uy = std::fabs(s.y) / kPixelsPerUnit;
    // A sprite scaled to nothing has no pixel size to divide by, so its margins stay as they are.
    if (ux <= 0 || uy <= 0) {
        return;
    }
    Rect mine = WorldRect(), theirs = other.WorldRect();
    Margins& m = pressMargin;
    m.left = std::max(m.left, (mine.x - theirs.x) / ux);
    m.right = std::max(m.right, (theirs.x + theirs.w - mine.x - mine.w) / ux);
    m.bottom = std::max(m.bottom, (mine.y - theirs.y) / uy);
    m.top = std::max(m.top, (theirs.y + theirs.h - mine.y - mine.h) / uy);
}

// The parent is the nearest ancestor with a widget, or the whole column if there is none. The
// anchor is a fraction of the parent and position an offset from it to the widget's centre: in a
// 750 wide parent, anchor 0.5, position 100 and width 200 give x = 375 + 100 - 100 = 375.
Rect Widget::ReferenceRect() const {
    Rect parent{0, 0, kRefWidth, GetRuntime().MainCamera().ReferenceHeight()};
    if (fillScreen) {
        return parent;
    }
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
    const Camera& cam = GetRuntime().MainCamera();
    const Rect& col = cam.Column();
    if (fillScreen) {
        return col;  // exactly, not back and forth through reference pixels
    }
    float s = cam.ColumnScale();
    Rect r = ReferenceRect();
    return {col.x + r.x * s, col.y + r.y * s, r.w * s, r.h * s};
}

// Only buttons are enlarged, and around their own centre, so a small button's press area reaches
// past what is drawn. The minimum is in reference pixels and scales with the column.
Rect Widget::ScreenPressRect() const {
    Rect r = ScreenRect();
    if (!GetGameObject().GetComponent<Button>()) {
        return r;
    }
    float least = kMinPressSize * GetRuntime().MainCamera().ColumnScale();
    return Rect::FromCenter(r.Center(), {std::max(r.w, least), std::max(r.h, least)});
}

void Button::Click() {
    // Listeners run from a copy, since one of them may change the button's list while the loop is
    // going.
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

float Camera::NormalSize() const {
    return column_.h / kPixelsPerUnit * 0.5f;
}

// The camera's position lands on the column's centre, not the screen's, which differ when the
// insets are uneven. ScreenToWorld is the exact inverse and must change along with it.
Vec2 Camera::WorldToScreen(Vec3 world) const {
    float ppu = PixelsPerUnit();
    Vec2 c = column_.Center();
    return {c.x + (world.x - position.x) * ppu, c.y + (world.y - position.y) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 screen, float z) const {
    float ppu = PixelsPerUnit();
    Vec2 c = column_.Center();
    return {position.x + (screen.x - c.x) / ppu, position.y + (screen.y - c.y) / ppu, z};
}

void Camera::Reset() {
    // The size follows the current column. A resize alone leaves orthographicSize as it was, so
    // the same world height stays in view at another scale until this runs.
    orthographicSize = NormalSize();
    position = {0, 0, -10};
}

void Camera::SetScreenSize(int w, int h) {
    // At least one pixel each way keeps the column's size, which the conversions divide by, above
    // zero.
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
    FitColumn();
}

void Camera::SetSafeArea(Margins insets) {
    // Negative, infinite and NaN insets count as zero, so they can't spread into the column.
    auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    insets_ = {clean(insets.top), clean(insets.right), clean(insets.bottom), clean(insets.left)};
    FitColumn();
}

void Camera::FitColumn() {
    // The safe area, never less than a pixel each way whatever the insets claim.
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    float left = std::min(insets_.left, w - 1);
    float bottom = std::min(insets_.bottom, h - 1);
    float aw = std::max(1.0f, w - left - insets_.right);
    float ah = std::max(1.0f, h - bottom - insets_.top);
    // As tall as the safe area; a window wider than the portrait shape centres it.
    float cw = std::min(aw, ah * kRefWidth / kRefHeight);
    // The width is limited by the portrait shape: a 1000 by 1334 screen without insets gets a 750
    // wide column at x = 125. A 750 by 1600 screen keeps its full width and height.
    column_ = {left + (aw - cw) * 0.5f, bottom, cw, ah};
}

}  // namespace qm

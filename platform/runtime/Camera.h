// The orthographic main camera: view size, position, and world/screen conversion.
#pragma once

#include "platform/runtime/Math.h"

namespace qm {

// Screen points are pixels from the bottom-left corner, y up. The screen size is kept by the
// runtime (resize events).
class Camera {
  public:
    // Half the visible height in world units.
    float orthographicSize = 6.67f;
    Vec3 position{0, 0, -10};

    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // Screen pixels per world unit at the current view size.
    float PixelsPerUnit() const { return static_cast<float>(height_) / (2.0f * orthographicSize); }

    Vec2 WorldToScreen(Vec3 world) const;
    // The world point under a screen point, at depth z.
    Vec3 ScreenToWorld(Vec2 screen, float z = 0) const;

    // 100 pixels per world unit at the origin, z = -10: each scene load starts from this.
    void Reset();
    void SetScreenSize(int w, int h);

  private:
    int width_ = 750;
    int height_ = 1334;
};

}  // namespace qm

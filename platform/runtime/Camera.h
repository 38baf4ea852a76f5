// The orthographic main camera: the screen, the game's portrait column in it, view size,
// position, and world/screen conversion.
#pragma once

#include "platform/runtime/Math.h"

namespace qm {

// The reference screen the layouts are designed for. The game's column is as tall as the screen
// (less its safe-area insets) and as wide as the screen, but never wider than this shape allows;
// a wider screen centres it. Layouts are scaled to fit the column's width, so on a taller column
// the reference screen is 750 wide and taller than 1334.
inline constexpr float kRefWidth = 750.0f;
inline constexpr float kRefHeight = 1334.0f;

// Screen points are pixels from the bottom-left corner, y up. The screen size and insets are
// kept by the runtime (resize events). The world is seen through the column: its centre is the
// column's centre and the view's height is the column's height.
class Camera {
  public:
    // Half the visible height in world units.
    float orthographicSize = 6.67f;
    Vec3 position{0, 0, -10};

    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // The portrait column in screen pixels; everything the game draws stays inside it.
    const Rect& Column() const { return column_; }
    // Screen pixels per reference pixel of the column: what fits the layouts to its width.
    float ColumnScale() const { return column_.w / kRefWidth; }
    // The column's height in reference pixels: 1334 unless the column is taller than the shape.
    float ReferenceHeight() const { return column_.h / ColumnScale(); }
    // Screen pixels per world unit at the current view size.
    float PixelsPerUnit() const { return column_.h / (2.0f * orthographicSize); }
    // The normal view's half height: 100 screen pixels a world unit.
    float NormalSize() const;

    Vec2 WorldToScreen(Vec3 world) const;
    // The world point under a screen point, at depth z.
    Vec3 ScreenToWorld(Vec2 screen, float z = 0) const;

    // The normal view at the origin, z = -10: each scene load starts from this.
    void Reset();
    void SetScreenSize(int w, int h);
    // Screen pixels along each edge that the game keeps clear (a phone's notch, its home bar).
    void SetSafeArea(Margins insets);
    const Margins& SafeArea() const { return insets_; }

  private:
    void FitColumn();

    int width_ = 750;
    int height_ = 1334;
    Margins insets_;
    Rect column_{0, 0, kRefWidth, kRefHeight};
};

}  // namespace qm

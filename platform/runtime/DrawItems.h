// The two halves of a frame's draw list: world items (sprites and world texts, ordered by sort
// key) and widget items (panels, images and text lines, in tree order over the world).
#pragma once

#include <array>
#include <vector>

#include "platform/runtime/Camera.h"
#include "platform/runtime/DrawList.h"
#include "platform/runtime/GameObject.h"

namespace qm {

// World sprites and texts that reach the screen, with their sort keys. The buffers belong to the
// caller so that their room is kept from frame to frame.
class WorldItems {
  public:
    WorldItems(const Camera& camera, const TextMeasurer& measure, Rect screen,
               std::vector<DrawItem>& items, std::vector<int>& keys);
    // The object's sprite and world text, at its world position and scale, of which `motion`
    // is the part its looks' scale tweens add (1 at rest, see DrawImage).
    void Add(const GameObject& o, Vec3 pos, Vec2 scale, float motion = 1);
    // Orders the items by sort key (tree order within a key), leaving room for `extra` more.
    void Sort(std::vector<DrawItem>& scratch, std::size_t extra);

  private:
    const Camera& camera_;
    const TextMeasurer& measure_;
    Rect screen_;
    float ppu_;
    std::vector<DrawItem>& items_;
    std::vector<int>& keys_;
};

// Widget backgrounds, images and text lines, in the order they are added.
class WidgetItems {
  public:
    WidgetItems(float uiScale, const TextMeasurer& measure, std::vector<DrawItem>& items)
        : uiScale_(uiScale), measure_(measure), items_(items) {}
    // The widget object's panel background, image and text, over its screen rectangle, drawn
    // through a look's transform (a laid-out point p lands at p * scale + shift). Lines break
    // as laid out, so a tween never rewraps a label.
    void Add(const GameObject& o, const Rect& screen, Vec2 scale = {1, 1}, Vec2 shift = {});

  private:
    float uiScale_;
    const TextMeasurer& measure_;
    std::vector<DrawItem>& items_;
};

// Multiplies the colours of items[first..] by a tint and an alpha (the looks of motion).
void ShadeItems(std::vector<DrawItem>& items, std::size_t first, const std::array<float, 3>& tint,
                float alpha);
// The same picture with every colour's alpha times `alpha`.
void FadeItems(std::vector<DrawItem>& items, std::size_t first, float alpha);

}  // namespace qm

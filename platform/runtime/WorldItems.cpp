// World items of the draw list: sprites and world texts placed by the camera, cut to the screen
// and ordered by sort key.
#include <algorithm>
#include <cmath>

#include "platform/runtime/DrawItems.h"
#include "platform/runtime/Sprite.h"

namespace qm {

// Turns sprites and world texts into screen-space draw items. Add converts an object's position
// and size through the camera, drops what misses the screen, and pushes an item and its sort key
// together, so one index serves both lists. Sort must follow the last Add, since it reorders the
// items but leaves the keys as they were.
WorldItems::WorldItems(const Camera& camera, const TextMeasurer& measure, Rect screen,
                       std::vector<DrawItem>& items, std::vector<int>& keys)
    : camera_(camera),
      measure_(measure),
      screen_(screen),
      ppu_(camera.PixelsPerUnit()),
      items_(items),
      keys_(keys) {}

void WorldItems::Add(const GameObject& o, Vec3 pos, Vec2 scale, float motion) {
    if (auto* s = o.GetComponent<Sprite>(); s && s->image && s->color.a > 0) {
        Vec2 c = camera_.WorldToScreen(pos);
        // At ppu_ 50, a 200-pixel image at scale 1 is 200 / 100 * 50 = 100 screen pixels wide;
        // fabs keeps a mirrored object's size positive.
        Vec2 size{std::fabs(s->image->width * scale.x) / kPixelsPerUnit * ppu_,
                  std::fabs(s->image->height * scale.y) / kPixelsPerUnit * ppu_};
        Rect r = Rect::FromCenter(c, size);
        if (r.Overlaps(screen_)) {
            items_.emplace_back(DrawImage{s->image, r, s->color, motion});
            keys_.push_back(s->sortOrder);
        }
    }
    if (auto* t = o.GetComponent<WorldText>(); t && !t->text.empty() && t->color.a > 0) {
        Vec2 c = camera_.WorldToScreen(pos);
        float px = t->fontSize * std::fabs(scale.y) / kPixelsPerUnit * ppu_;
        float w = t->WidthAt(measure_, px);
        float x = t->align == HAlign::Left    ? c.x
                  : t->align == HAlign::Right ? c.x - w
                                              : c.x - w * 0.5f;
        Rect r{x, c.y - px * 0.6f, w, px * 1.2f};
        if (r.Overlaps(screen_)) {
            items_.emplace_back(
                DrawText{t->text, px, t->color, r, {t->align, VAlign::Middle}, motion});
            keys_.push_back(t->sortOrder);
        }
    }
}

void WorldItems::Sort(std::vector<DrawItem>& scratch, std::size_t extra) {
    if (std::is_sorted(keys_.begin(), keys_.end())) {
        return;
    }
    std::vector<std::size_t> idx(keys_.size());
    for (std::size_t i = 0; i < idx.size(); ++i) {
        idx[i] = i;
    }
    // Stable, so objects with equal sortOrder keep the order they were added in.
    std::stable_sort(idx.begin(), idx.end(),
                     [&](std::size_t a, std::size_t b) { return keys_[a] < keys_[b]; });
    scratch.clear();
    // Leaves room for extra more items, since the swap below makes scratch's storage the list's
    // own.
    scratch.reserve(idx.size() + extra);
    for (std::size_t i : idx) {
        scratch.push_back(std::move(items_[i]));
    }
    items_.swap(scratch);
}

}  // namespace qm

// What changed between two frames' draw lists, as a few screen rectangles: a back end that keeps
// its last picture redraws only those, and the picture is the same as a full redraw.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/runtime/DrawList.h"

namespace qm {

class DamageTracker {
  public:
    explicit DamageTracker(const TextMeasurer& measure) : measure_(measure) {}

    // The rectangles (screen pixels, bottom-left origin, whole pixels, inside the screen) that
    // differ between the two lists, or nothing when the whole screen should be redrawn (a new
    // size or clear colour, or damage over most of the screen). A rectangle grows to hold every
    // item of `after` it cuts, unless the item holds the rectangle: a clip's edge through an
    // antialiased edge would draw that edge a shade differently from a whole frame.
    std::optional<std::vector<Rect>> Between(const DrawList& before, const DrawList& after);
    // Every pixel the item may touch (antialiasing and text overhang included).
    Rect Bounds(const DrawItem& item);
    // Whether item `index` of the last Between's `after` touches the rectangle.
    bool Touches(std::size_t index, const Rect& r) const;
    // Every pixel an image's primitives may touch, in the image's own pixels (y down).
    Rect ImageBounds(const ImageRef& image);

    // Past this share of the screen a full redraw costs no more than the pieces.
    static constexpr float kFullShare = 0.6f;
    static constexpr std::size_t kMaxRects = 12;

  private:
    void Add(Rect r);
    bool Grow(Rect& r) const;

    const TextMeasurer& measure_;
    struct Cached {
        std::weak_ptr<const ImageAsset> image;
        Rect bounds;  // in the image's own pixels, y down
    };
    std::unordered_map<const ImageAsset*, Cached> images_;
    std::vector<Rect> rects_;
    std::vector<Rect> bounds_;  // of the last `after` list's items
};

}  // namespace qm

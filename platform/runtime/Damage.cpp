// Damage between two draw lists: the items that differ (found past the common head and tail of
// the lists), their bounds before and after, merged into a few whole-pixel rectangles.
#include "platform/runtime/Damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

namespace {

Rect Union(const Rect& a, const Rect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

float Area(const Rect& r) {
    return r.w * r.h;
}

// What merging two rectangles adds to the area drawn (negative when they overlap).
float MergeCost(const Rect& a, const Rect& b) {
    return Area(Union(a, b)) - Area(a) - Area(b);
}

Rect Pad(const Rect& r, float d) {
    return {r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d};
}

// A line of text aligned in box: glyphs may reach past the box (a long word, accents, the
// overhang of a letter), so the width is measured only when the text might not fit. A short
// text keeps to its own width, not its box's: the padded boxes of a bar's buttons meet, and
// each would pull its neighbour into the damage.
Rect TextBounds(const Rect& box, std::string_view text, float px, TextAlign align,
                const TextMeasurer& measure) {
    const HAlign h = align.h;
    std::size_t points = 0;
    for (unsigned char ch : text) {
        points += (ch & 0xC0u) != 0x80u ? 1 : 0;
    }
    float w = static_cast<float>(points) * 1.1f * px;  // wider than any glyph of the font
    if (w > box.w) {
        w = measure.WidthPerPx(text) * px * 1.02f + 2;
    }
    float x = h == HAlign::Left    ? box.x
              : h == HAlign::Right ? box.x + box.w - w
                                   : box.x + (box.w - w) * 0.5f;
    float pad = 0.3f * px + 2;
    if (align.v == VAlign::Middle) {
        // Accents and descenders stay within 0.8 em of the middle.
        float mid = box.y + box.h * 0.5f, half = std::max(box.h * 0.5f, 0.8f * px) + 2;
        return {x - pad, mid - half, w + 2 * pad, 2 * half};
    }
    float vpad = 1.3f * px + 2;
    return {x - pad, box.y - vpad, w + 2 * pad, box.h + 2 * vpad};
}

}  // namespace

Rect DamageTracker::ImageBounds(const ImageRef& image) {
    auto it = images_.find(image.get());
    if (it != images_.end() && it->second.image.lock() == image) {
        return it->second.bounds;
    }
    if (images_.size() > 2048) {
        std::erase_if(images_, [](const auto& kv) { return kv.second.image.expired(); });
    }
    using K = ImagePrimitive::Kind;
    Rect b{0, 0, image->width, image->height};
    for (const ImagePrimitive& p : image->primitives) {
        switch (p.kind) {
            case K::FillRoundRect:
            case K::FillEllipse:
                b = Union(b, Pad(p.rect, 1));
                break;
            case K::StrokeRoundRect:
            case K::StrokeEllipse:
                b = Union(b, Pad(p.rect, p.lineWidth * 0.5f + 1));
                break;
            case K::Polyline:
                for (const Vec2& q : p.points) {
                    b = Union(b, Pad(Rect{q.x, q.y, 0, 0}, p.lineWidth + 1));
                }
                break;
            case K::Text:
                b = Union(b, TextBounds(p.rect, p.text, p.fontPx, p.align, measure_));
                break;
        }
    }
    images_[image.get()] = Cached{image, b};
    return b;
}

Rect DamageTracker::Bounds(const DrawItem& item) {
    if (const auto* r = std::get_if<DrawRect>(&item)) {
        return Pad(r->rect, r->strokeWidth * 0.5f + 1);
    }
    if (const auto* t = std::get_if<DrawText>(&item)) {
        return TextBounds(t->rect, t->text, t->fontPx, t->align, measure_);
    }
    const auto& im = std::get<DrawImage>(item);
    if (!im.image || im.image->width <= 0 || im.image->height <= 0) {
        return {};
    }
    // Image pixels (y down) to the screen (y up), as the back ends place them.
    Rect b = ImageBounds(im.image);
    float sx = im.dest.w / im.image->width, sy = im.dest.h / im.image->height;
    float xa = im.dest.x + b.x * sx, xb = im.dest.x + (b.x + b.w) * sx;
    float top = im.dest.y + im.dest.h;
    float ya = top - b.y * sy, yb = top - (b.y + b.h) * sy;
    return Pad(Rect{std::min(xa, xb), std::min(ya, yb), std::fabs(xb - xa), std::fabs(yb - ya)}, 1);
}

namespace {

// How far past `from` the item comes again in items[from, end), looking no further than kLook.
constexpr std::size_t kLook = 64;
std::size_t Ahead(const std::vector<DrawItem>& items, std::size_t from, std::size_t end,
                  const DrawItem& item) {
    end = std::min(end, from + kLook);
    for (std::size_t k = from; k < end; ++k) {
        if (items[k] == item) {
            return k - from;
        }
    }
    return kLook;
}

bool Meet(const Rect& b, const Rect& r) {
    return b.x < r.x + r.w && r.x < b.x + b.w && b.y < r.y + r.h && r.y < b.y + b.h;
}

bool Holds(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

}  // namespace

bool DamageTracker::Touches(std::size_t index, const Rect& r) const {
    return index < bounds_.size() && Meet(bounds_[index], r);
}

// Whole pixels inside the screen round `b`; empty when it misses the screen.
static Rect Snap(const Rect& b, float W, float H) {
    float x0 = std::max(0.0f, std::floor(b.x)), y0 = std::max(0.0f, std::floor(b.y));
    float x1 = std::min(W, std::ceil(b.x + b.w)), y1 = std::min(H, std::ceil(b.y + b.h));
    return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

bool DamageTracker::Grow(Rect& r) const {
    bool grew = false;
    for (bool again = true; again;) {
        again = false;
        for (const Rect& b : bounds_) {
            if (Meet(b, r) && !Holds(b, r)) {
                Rect u = Union(r, b);
                if (!(u == r) && !Holds(r, b)) {
                    r = u;
                    again = grew = true;
                }
            }
        }
    }
    return grew;
}

void DamageTracker::Add(Rect r) {
    // Nearby pieces (the tiles of a row) become one: a few rectangles draw faster than many.
    constexpr float kSlack = 4096;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            if (MergeCost(rects_[i], r) <= kSlack) {
                r = Union(rects_[i], r);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    rects_.push_back(r);
    while (rects_.size() > kMaxRects) {
        std::size_t bi = 0, bj = 1;
        float best = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                if (float c = MergeCost(rects_[i], rects_[j]); c < best) {
                    best = c;
                    bi = i;
                    bj = j;
                }
            }
        }
        rects_[bi] = Union(rects_[bi], rects_[bj]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

std::optional<std::vector<Rect>> DamageTracker::Between(const DrawList& before,
                                                        const DrawList& after) {
    if (before.width != after.width || before.height != after.height ||
        !(before.clearColor == after.clearColor)) {
        return std::nullopt;
    }
    const auto W = static_cast<float>(after.width), H = static_cast<float>(after.height);
    rects_.clear();
    auto add = [&](const DrawItem& item) {
        if (Rect s = Snap(Bounds(item), W, H); s.w > 0) {
            Add(s);
        }
    };
    bounds_.clear();
    for (const DrawItem& item : after.items) {
        bounds_.push_back(Bounds(item));
    }
    const auto& a = before.items;
    const auto& b = after.items;
    std::size_t n = a.size(), m = b.size(), head = 0, tail = 0;
    while (head < n && head < m && a[head] == b[head]) {
        ++head;
    }
    while (tail < n - head && tail < m - head && a[n - 1 - tail] == b[m - 1 - tail]) {
        ++tail;
    }
    if (n - head - tail == m - head - tail) {
        // The same items in the same places: only the ones that differ.
        for (std::size_t i = head; i < n - tail; ++i) {
            if (!(a[i] == b[i])) {
                add(a[i]);
                add(b[i]);
            }
        }
    } else {
        // Items put in or taken out (a chip's letter gone, a counter's new digit): the rest of
        // the lists still pair up a little further on. Paired items keep their order, so a pixel
        // outside the damage is drawn by the same items in the same order as before.
        std::size_t i = head, j = head;
        const std::size_t ie = n - tail, je = m - tail;
        while (i < ie && j < je) {
            if (a[i] == b[j]) {
                ++i;
                ++j;
                continue;
            }
            const std::size_t inB = Ahead(b, j + 1, je, a[i]), inA = Ahead(a, i + 1, ie, b[j]);
            if (inB < kLook && (inA >= kLook || inB <= inA)) {
                for (std::size_t k = j; k <= j + inB; ++k) {
                    add(b[k]);  // put in before a[i]
                }
                j += 1 + inB;
            } else if (inA < kLook) {
                for (std::size_t k = i; k <= i + inA; ++k) {
                    add(a[k]);  // taken out before b[j]
                }
                i += 1 + inA;
            } else {
                add(a[i++]);
                add(b[j++]);
            }
        }
        for (; i < ie; ++i) {
            add(a[i]);
        }
        for (; j < je; ++j) {
            add(b[j]);
        }
    }
    auto most = [&] {
        float area = 0;
        for (const Rect& r : rects_) {
            area += Area(r);
        }
        return area > kFullShare * W * H;
    };
    if (most()) {
        return std::nullopt;  // a new scene, a zoom: no need to grow what is redrawn whole
    }
    // Grown rectangles may meet others: merged again until every cut item is whole.
    for (int round = 0; round < 4; ++round) {
        std::vector<Rect> grown;
        bool any = false;
        for (Rect r : rects_) {
            any = Grow(r) || any;
            grown.push_back(Snap(r, W, H));
        }
        rects_.clear();
        for (const Rect& r : grown) {
            if (r.w > 0) {
                Add(r);
            }
        }
        if (!any) {
            break;
        }
    }
    if (most()) {
        return std::nullopt;
    }
    return rects_;
}

}  // namespace qm

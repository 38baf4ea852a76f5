// Damage between draw lists: only what differs, whole pixels inside the screen, and a full redraw
// when the frame changed shape or most of it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/runtime/Damage.h"

namespace qm {
namespace {

DrawList Screen(std::vector<DrawItem> items) {
    DrawList dl;
    dl.width = 400;
    dl.height = 800;
    dl.clearColor = {10, 20, 30, 255};
    dl.items = std::move(items);
    return dl;
}

DrawItem Box(float x, float y, float w = 20, float h = 20) {
    return DrawRect{{x, y, w, h}, 0, 0, {200, 0, 0, 255}};
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

Rect Cover(const std::vector<Rect>& rs) {
    Rect u = rs.at(0);
    for (const Rect& r : rs) {
        float x0 = std::min(u.x, r.x), y0 = std::min(u.y, r.y);
        float x1 = std::max(u.x + u.w, r.x + r.w), y1 = std::max(u.y + u.h, r.y + r.h);
        u = {x0, y0, x1 - x0, y1 - y0};
    }
    return u;
}

TEST(Damage, OnlyWhatDiffersBeforeAndAfterInWholePixels) {
    FixedWidthTextMeasurer m;
    DamageTracker d(m);
    DrawList a = Screen({Box(10, 10), Box(100, 400), Box(300, 700)});
    DrawList b = a;
    b.items[1] = Box(110.5f, 400);  // one tile moves
    auto rects = d.Between(a, b);
    ASSERT_TRUE(rects);
    ASSERT_FALSE(rects->empty());
    Rect u = Cover(*rects);
    EXPECT_TRUE(Inside(d.Bounds(a.items[1]), u));
    EXPECT_TRUE(Inside(d.Bounds(b.items[1]), u));
    for (const Rect& r : *rects) {
        EXPECT_EQ(r.x, std::floor(r.x));
        EXPECT_EQ(r.y + r.h, std::ceil(r.y + r.h));
    }
    auto touched = [&](std::size_t i) {
        return std::any_of(rects->begin(), rects->end(), [&](const Rect& r) { return d.Touches(i, r); });
    };
    EXPECT_FALSE(touched(0));
    EXPECT_FALSE(touched(2));
    EXPECT_TRUE(touched(1));
    // A still item under the moving one is drawn again, and the damage holds it whole (a clip
    // never cuts an item's edge); a backdrop that holds the damage is drawn, not taken in.
    DrawList under = b;
    under.items.insert(under.items.begin() + 1, Box(115, 410, 30, 5));
    under.items.insert(under.items.begin(), Box(0, 0, 400, 800));
    DrawList underBefore = a;
    underBefore.items.insert(underBefore.items.begin() + 1, Box(115, 410, 30, 5));
    underBefore.items.insert(underBefore.items.begin(), Box(0, 0, 400, 800));
    rects = d.Between(underBefore, under);
    ASSERT_TRUE(rects);
    EXPECT_TRUE(Inside(d.Bounds(under.items[2]), Cover(*rects)));
    EXPECT_TRUE(touched(0));
    EXPECT_FALSE(Inside(d.Bounds(under.items[0]), Cover(*rects)));
    rects = d.Between(a, b);

    EXPECT_TRUE(d.Between(a, a)->empty());

    // An item put in the middle: the head and the tail stay untouched.
    DrawList c = a;
    c.items.insert(c.items.begin() + 1, Box(200, 200));
    rects = d.Between(a, c);
    ASSERT_TRUE(rects);
    EXPECT_TRUE(Inside(d.Bounds(c.items[1]), Cover(*rects)));
    EXPECT_FALSE(touched(0));
    EXPECT_FALSE(touched(3));
}

TEST(Damage, ANewShapeOrMostOfTheScreenIsAFullRedraw) {
    FixedWidthTextMeasurer m;
    DamageTracker d(m);
    DrawList a = Screen({Box(10, 10)});
    DrawList wider = a;
    wider.width = 500;
    EXPECT_FALSE(d.Between(a, wider));
    DrawList tinted = a;
    tinted.clearColor = {0, 0, 0, 255};
    EXPECT_FALSE(d.Between(a, tinted));
    DrawList big = Screen({Box(0, 0, 400, 700)});
    EXPECT_FALSE(d.Between(a, big));

    // Many scattered changes stay a few rectangles, inside the screen.
    DrawList many = Screen({}), moved = Screen({});
    for (int i = 0; i < 40; ++i) {
        float x = static_cast<float>((i * 97) % 380) - 5, y = static_cast<float>((i * 53) % 780);
        many.items.push_back(Box(x, y, 8, 8));
        moved.items.push_back(Box(x + 2, y, 8, 8));
    }
    auto rects = d.Between(many, moved);
    ASSERT_TRUE(rects);
    EXPECT_LE(rects->size(), DamageTracker::kMaxRects);
    for (const Rect& r : *rects) {
        EXPECT_TRUE(Inside(r, {0, 0, 400, 800}));
    }
    for (std::size_t i = 0; i < moved.items.size(); ++i) {
        EXPECT_TRUE(std::any_of(rects->begin(), rects->end(), [&](const Rect& r) { return d.Touches(i, r); }));
    }
}

TEST(Damage, BoundsReachWhereTheyDraw) {
    FixedWidthTextMeasurer m;  // 0.6 em a character
    DamageTracker d(m);
    // A line wider than its box, centred: it reaches past both sides.
    DrawText wide{"WWWWWWWWWW", 20, {0, 0, 0, 255}, {100, 100, 40, 24}, {}};
    Rect b = d.Bounds(wide);
    EXPECT_LE(b.x, 120 - 60);
    EXPECT_GE(b.x + b.w, 120 + 60);
    // Right-aligned, it grows to the left only.
    wide.align.h = HAlign::Right;
    b = d.Bounds(wide);
    EXPECT_LE(b.x, 140 - 120);
    EXPECT_LE(b.x + b.w, 140 + 20);
    // An image's stroke and text reach past its pixel rectangle; a flipped y keeps its place.
    auto img = std::make_shared<ImageAsset>();
    img->width = 10;
    img->height = 10;
    img->StrokeRoundRect({0, 0, 10, 10}, 0, 4, {0, 0, 0, 255});
    img->Polyline({{-5, 5}, {5, 5}}, 2, {0, 0, 0, 255});
    b = d.Bounds(DrawImage{img, {100, 200, 20, 20}, {255, 255, 255, 255}});
    EXPECT_LE(b.x, 100 - 10);  // the line starts 5 image pixels (10 screen pixels) left
    EXPECT_LE(b.y, 200 - 4);   // half the stroke below
    EXPECT_GE(b.y + b.h, 220 + 4);
}

}  // namespace
}  // namespace qm

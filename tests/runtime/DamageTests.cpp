// Damage between draw lists: only what differs, whole pixels inside the screen, and a full redraw
// when the frame changed shape or most of it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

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
        return std::any_of(rects->begin(), rects->end(),
                           [&](const Rect& r) { return d.Touches(i, r); });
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
        EXPECT_TRUE(std::any_of(rects->begin(), rects->end(),
                                [&](const Rect& r) { return d.Touches(i, r); }));
    }
}

// Every pixel outside the damage is covered by the same items in the same order before and
// after, so drawing only the damage gives the whole frame.
void ExpectSameOutside(DamageTracker& d, const DrawList& a, const DrawList& b,
                       const std::vector<Rect>& rects) {
    auto cover = [&](const DrawList& dl, float x, float y) {
        std::vector<const DrawItem*> out;
        for (const DrawItem& it : dl.items) {
            Rect r = d.Bounds(it);
            if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
                out.push_back(&it);
            }
        }
        return out;
    };
    for (float y = 0.5f; y < 800; y += 2) {
        for (float x = 0.5f; x < 400; x += 2) {
            if (std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
                    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                })) {
                continue;
            }
            auto ca = cover(a, x, y), cb = cover(b, x, y);
            ASSERT_EQ(ca.size(), cb.size()) << x << "," << y;
            for (std::size_t k = 0; k < ca.size(); ++k) {
                ASSERT_TRUE(*ca[k] == *cb[k]) << x << "," << y;
            }
        }
    }
}

DrawItem Label(std::string text, float x, float y, float w, float h, std::uint8_t a = 255) {
    return DrawText{std::move(text), 16, {0, 0, 0, a}, {x, y, w, h}, {}};
}

DrawItem Button(float x, std::uint8_t a = 255) {
    return DrawRect{{x, 10, 96, 80}, 12, 0, {90, 90, 200, a}};
}

// A board of chips between a top bar (its counter) and a bottom bar of four buttons whose
// labels fill their boxes edge to edge, as the game screen lays them out.
DrawList Bars(int counter, std::uint8_t clearAlpha, int letters) {
    std::vector<DrawItem> items{Box(0, 0, 400, 800)};
    for (int i = 0; i < 8; ++i) {
        items.push_back(Box(10 + 48.0f * i, 400, 40, 40));
        if (i < letters) {
            items.push_back(
                Label(std::string(1, static_cast<char>('A' + i)), 10 + 48.0f * i, 400, 40, 40));
        }
    }
    items.push_back(Box(0, 740, 400, 60));
    items.push_back(Label(std::to_string(counter), 20, 750, 60, 40));
    items.push_back(Label("LEVEL 1", 100, 750, 200, 40));
    items.push_back(Box(0, 0, 400, 100));
    const char* names[] = {"MENU", "CLEAR", "HINT", "HELP"};
    for (int i = 0; i < 4; ++i) {
        items.push_back(Button(2 + 99.0f * i, i == 1 ? clearAlpha : 255));
        items.push_back(Label(names[i], 2 + 99.0f * i, 10, 96, 80));
    }
    return Screen(std::move(items));
}

TEST(Damage, ASmallChangeInsideABarStaysSmall) {
    const Rect button{90, 0, 120, 100}, counter{0, 720, 100, 80}, chips{0, 370, 400, 100};
    struct Case {
        const char* name;
        DrawList after;
        std::vector<Rect> within;  // each rectangle of the damage keeps inside one of these
    };
    const DrawList before = Bars(5, 255, 8);
    const Case cases[] = {
        {"a button fades", Bars(5, 100, 8), {button}},
        {"the counter counts down", Bars(4, 255, 8), {counter}},
        // The list grows shorter: the bars after the chips still pair up item by item.
        {"chips lose their letters as the button fades", Bars(5, 100, 3), {chips, button}},
        {"and the counter counts down with them", Bars(4, 100, 0), {chips, button, counter}},
    };
    FixedWidthTextMeasurer m;
    DamageTracker d(m);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rects = d.Between(before, c.after);
        if (!rects || rects->empty()) {
            ADD_FAILURE() << (rects ? "no damage" : "a whole redraw");
            continue;
        }
        for (const Rect& r : *rects) {
            EXPECT_TRUE(std::any_of(c.within.begin(), c.within.end(),
                                    [&](const Rect& w) { return Inside(r, w); }))
                << r.x << " " << r.y << " " << r.w << " " << r.h;
        }
        ExpectSameOutside(d, before, c.after, *rects);
    }
}

TEST(Damage, ItemsPutInTakenOutOrReorderedDrawTheSamePicture) {
    // Overlapping items around a change of length: what is kept keeps its order.
    DrawItem x = Box(100, 100, 60, 60), y = Box(130, 130, 60, 60), z = Box(300, 600);
    const DrawItem far = Box(10, 700), back = Box(0, 0, 400, 800);
    struct Case {
        const char* name;
        std::vector<DrawItem> a, b;
    };
    const Case cases[] = {
        {"two swap as a third goes", {back, x, y, z, far}, {back, y, x, far}},
        {"one comes in between", {back, x, y, far}, {back, x, z, y, far}},
        {"a run goes and one changes after it", {back, x, y, z, far}, {back, Box(20, 20), far}},
        {"a twin comes in", {back, x, far}, {back, x, x, far}},
    };
    FixedWidthTextMeasurer m;
    DamageTracker d(m);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList a = Screen(c.a), b = Screen(c.b);
        auto rects = d.Between(a, b);
        ASSERT_TRUE(rects);
        ExpectSameOutside(d, a, b, *rects);
        EXPECT_FALSE(std::any_of(rects->begin(), rects->end(),
                                 [&](const Rect& r) { return d.Touches(b.items.size() - 1, r); }));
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

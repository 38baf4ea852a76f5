// The artwork drawn by code: tiles, option buttons, bars, panels, icons and the splash.
#include "screens/Art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace qm::art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Each image is built once and shared; the runtime only reads them.
ImageRef Make(std::string name, float w, float h, const std::function<void(ImageAsset&)>& draw) {
    auto img = std::make_shared<ImageAsset>();
    img->name = std::move(name);
    img->width = w;
    img->height = h;
    draw(*img);
    return img;
}

Color32 WithAlpha(Color32 c, std::uint8_t a) {
    c.a = a;
    return c;
}

// Points on a circular arc from angle a0 to a1 (radians, y down, 0 pointing right).
std::vector<Vec2> ArcPoints(Vec2 c, float r, float a0, float a1, int n) {
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return pts;
}

// A ring as a closed stroke. Strokes are drawn opaque: a translucent stroke darkens where its
// round joints overlap on the desktop.
void Ring(ImageAsset& a, Vec2 c, float r, float width, Color32 col) {
    std::vector<Vec2> pts = ArcPoints(c, r, 0, 2 * kPi, 48);
    pts.pop_back();
    a.Polyline(std::move(pts), width, col, true);
}

// Places a drawing made in its own upright frame: scaled, turned by angle (radians) and moved
// so that the frame's origin lands on at.
struct Frame {
    Vec2 at;
    float angle = 0;
    float scale = 1;
    Vec2 operator()(Vec2 p) const {
        float c = std::cos(angle);
        float s = std::sin(angle);
        return {at.x + (p.x * c - p.y * s) * scale, at.y + (p.x * s + p.y * c) * scale};
    }
    std::vector<Vec2> operator()(std::initializer_list<Vec2> pts) const {
        std::vector<Vec2> out;
        for (Vec2 p : pts) {
            out.push_back((*this)(p));
        }
        return out;
    }
};

// A capsule (a thick stroke with round ends) with an outline: the outline is a wider stroke in
// the outline colour under the fill.
struct Capsule {
    std::vector<Vec2> pts;
    float width;
};

void Outlined(ImageAsset& a, const std::vector<Capsule>& parts, float outline, Color32 line,
              Color32 fill) {
    for (const Capsule& p : parts) {
        a.Polyline(p.pts, p.width + 2 * outline, line);
    }
    for (const Capsule& p : parts) {
        a.Polyline(p.pts, p.width, fill);
    }
}

}  // namespace

ImageRef TileShown() {
    static ImageRef img = Make("tileShown", 100, 100, [](ImageAsset& a) {
        a.FillRoundRect({4, 6, 92, 92}, 14, kPaperDeep);
        a.FillRoundRect({4, 2, 92, 92}, 14, kWhite);
    });
    return img;
}

ImageRef TileBlank() {
    static ImageRef img = Make("tileBlank", 100, 100, [](ImageAsset& a) {
        a.FillRoundRect({4, 4, 92, 92}, 14, kBlankFill);
        a.StrokeRoundRect({6, 6, 88, 88}, 12, 3, kBlankEdge);
        a.Line({28, 80}, {72, 80}, 4, kBlankEdge);
    });
    return img;
}

ImageRef TileFocus() {
    static ImageRef img = Make("tileFocus", 100, 100, [](ImageAsset& a) {
        // Fills the whole cell and sits on a shadow: the selection looks lifted off the page.
        a.FillRoundRect({1, 5, 98, 95}, 16, kShade);
        a.FillRoundRect({1, 1, 98, 95}, 16, kFocusEdge);
        // No slot line: a selected tile may hold a filled letter, and the thick dark edge
        // already sets it apart from an idle blank.
        a.FillRoundRect({8, 8, 84, 81}, 10, kFocus);
    });
    return img;
}

ImageRef TileFilled() {
    static ImageRef img = Make("tileFilled", 100, 100, [](ImageAsset& a) {
        a.FillRoundRect({4, 4, 92, 92}, 14, kFillFace);
        a.StrokeRoundRect({6, 6, 88, 88}, 12, 4, kFillInk);
    });
    return img;
}

// Tile marks are drawn on a canvas 1.3 times the tile's (the tile spans 15 to 115), so their
// corner badges can sit over the tile's corners and stay large enough to read on a small board.
constexpr float kMarkCanvas = 130;

ImageRef MarkWrong() {
    static ImageRef img = Make("markWrong", kMarkCanvas, kMarkCanvas, [](ImageAsset& a) {
        a.StrokeRoundRect({17, 17, 96, 96}, 15, 7, kMarkWrong);
        a.FillEllipse({88, 0, 42, 42}, kWhite);
        a.FillEllipse({92, 4, 34, 34}, kMarkWrong);
        a.Line({101, 13}, {117, 29}, 5, kWhite);
        a.Line({117, 13}, {101, 29}, 5, kWhite);
    });
    return img;
}

ImageRef MarkDoubled() {
    static ImageRef img = Make("markDoubled", kMarkCanvas, kMarkCanvas, [](ImageAsset& a) {
        a.FillEllipse({0, 0, 42, 42}, kWhite);
        a.FillEllipse({4, 4, 34, 34}, kMarkDoubled);
        a.Text({4, 4, 34, 34}, "2", 28, kWhite);
        // "=": the same letter stands in another group.
        a.Line({47, 99}, {83, 99}, 4, kMarkDoubled);
        a.Line({47, 106}, {83, 106}, 4, kMarkDoubled);
    });
    return img;
}

ImageRef MarkRevealed() {
    static ImageRef img = Make("markRevealed", kMarkCanvas, kMarkCanvas, [](ImageAsset& a) {
        a.Polyline({{79, 15}, {115, 15}, {115, 51}}, 2, kMarkHint, true);
        a.Polyline({{84, 18}, {112, 18}, {112, 46}}, 10, kMarkHint);
        a.Line({45, 104}, {85, 104}, 6, kMarkHint);
    });
    return img;
}

ImageRef OptionUsed() {
    static ImageRef img = Make("optionUsed", 68, 78, [](ImageAsset& a) {
        a.FillEllipse({42, 4, 22, 22}, kWhite);
        a.FillEllipse({45, 7, 16, 16}, kInkSoft);
        a.Line({20, 62}, {48, 62}, 5, kInkSoft);
    });
    return img;
}

ImageRef OptionGiven() {
    static ImageRef img = Make("optionGiven", 68, 78, [](ImageAsset& a) {
        a.Polyline({{4, 4}, {28, 4}, {4, 28}}, 3, kAccentDeep, true);
        a.Polyline({{7, 7}, {21, 7}, {7, 21}, {7, 7}}, 8, kAccentDeep, true);
    });
    return img;
}

ImageRef CipherPlate() {
    static ImageRef img = Make("cipherPlate", 100, 60, [](ImageAsset& a) {
        a.FillRoundRect({18, 6, 64, 48}, 10, WithAlpha(kPaperDeep, 200));
    });
    return img;
}

ImageRef OptionIdle() {
    static ImageRef img = Make("optionIdle", 68, 78, [](ImageAsset& a) {
        // A faint flat slot a shade under the page: there is nothing to press yet.
        a.FillRoundRect({4, 6, 60, 66}, 12, WithAlpha(kPaperDeep, 110));
        a.StrokeRoundRect({5, 7, 58, 64}, 11, 2, WithAlpha(kPaperDeep, 255));
    });
    return img;
}

ImageRef OptionOffer() {
    static ImageRef img = Make("optionOffer", 68, 78, [](ImageAsset& a) {
        a.FillRoundRect({2, 8, 64, 68}, 12, kAccentDeep);
        a.FillRoundRect({2, 2, 64, 68}, 12, kWhite);
        a.StrokeRoundRect({4, 4, 60, 64}, 10, 3, kAccent);
    });
    return img;
}

ImageRef Backdrop() {
    static ImageRef img = Make("backdrop", 750, 1334, [](ImageAsset& a) {
        // Plain paper: nothing crosses the board or the option bar. A hairline frame at the very
        // edge only shows when the page is drawn at its own size inside the column.
        a.FillRoundRect({0, 0, 750, 1334}, 0, kPaper);
        a.StrokeRoundRect({1, 1, 748, 1332}, 0, 2, kPaperDeep);
    });
    return img;
}

ImageRef ColumnBackdrop() {
    static ImageRef img = Make("columnBackdrop", 100, 100, [](ImageAsset& a) {
        a.FillRoundRect({0, 0, 100, 100}, 0, kOutside);
    });
    return img;
}

ImageRef Bar() {
    static ImageRef img = Make("bar", 100, 100, [](ImageAsset& a) {
        a.FillRoundRect({0, 0, 100, 100}, 0, kInk);
    });
    return img;
}

ImageRef Card() {
    static ImageRef img = Make("card", 600, 600, [](ImageAsset& a) {
        a.FillRoundRect({0, 8, 600, 592}, 36, kShade);
        a.FillRoundRect({0, 0, 600, 592}, 36, kPaper);
        a.StrokeRoundRect({6, 6, 588, 580}, 32, 4, kInkSoft);
    });
    return img;
}

ImageRef Strip() {
    static ImageRef img = Make("strip", 740, 270, [](ImageAsset& a) {
        a.FillRoundRect({0, 6, 740, 264}, 20, kShade);
        a.FillRoundRect({0, 0, 740, 264}, 20, kPaper);
        a.StrokeRoundRect({3, 3, 734, 258}, 18, 3, kInkSoft);
    });
    return img;
}

ImageRef Pill(Color32 fill) {
    // One image per colour; the palette has few, so a small cache keyed by colour is enough.
    static std::vector<std::pair<Color32, ImageRef>> cache;
    for (const auto& [c, img] : cache) {
        if (c == fill) {
            return img;
        }
    }
    std::string name = "pill_" + std::to_string(fill.r) + "_" + std::to_string(fill.g) + "_" +
                       std::to_string(fill.b);
    ImageRef img = Make(name, 240, 88, [fill](ImageAsset& a) {
        a.FillRoundRect({0, 6, 240, 82}, 41, kShade);
        a.FillRoundRect({0, 0, 240, 82}, 41, fill);
    });
    cache.emplace_back(fill, img);
    return img;
}

ImageRef RoundKey() {
    static ImageRef img = Make("roundKey", 100, 100, [](ImageAsset& a) {
        a.FillEllipse({4, 8, 92, 92}, kShade);
        a.FillEllipse({4, 4, 92, 92}, kInkSoft);
    });
    return img;
}

ImageRef PackPlate() {
    static ImageRef img = Make("packPlate", 560, 150, [](ImageAsset& a) {
        a.FillRoundRect({0, 8, 560, 142}, 30, kShade);
        a.FillRoundRect({0, 0, 560, 142}, 30, kWhite);
        a.StrokeRoundRect({4, 4, 552, 134}, 26, 4, kAccent);
        a.FillRoundRect({24, 30, 12, 82}, 6, kAccent);
    });
    return img;
}

ImageRef IconBack() {
    static ImageRef img = Make("iconBack", 64, 64, [](ImageAsset& a) {
        a.Polyline({{40, 12}, {20, 32}, {40, 52}}, 7, kWhite);
    });
    return img;
}

ImageRef IconMenu() {
    static ImageRef img = Make("iconMenu", 64, 64, [](ImageAsset& a) {
        for (float y : {18.0f, 32.0f, 46.0f}) {
            a.Line({14, y}, {50, y}, 6, kWhite);
        }
    });
    return img;
}

ImageRef IconCoin() {
    static ImageRef img = Make("iconCoin", 64, 64, [](ImageAsset& a) {
        // Fills its square, so the number beside it sits close.
        a.FillEllipse({2, 2, 60, 60}, kGoldDeep);
        a.FillEllipse({5, 5, 54, 54}, kGold);
        Ring(a, {32, 32}, 21, 2.5f, kGoldDeep);
        a.Text({2, 2, 60, 60}, "Q", 30, kInk);
    });
    return img;
}

ImageRef IconClear() {
    static ImageRef img = Make("iconClear", 64, 64, [](ImageAsset& a) {
        a.Polyline({{14, 44}, {34, 14}, {52, 26}, {34, 54}, {20, 54}}, 5, kWhite, true);
        a.Line({24, 30}, {42, 42}, 5, kWhite);
    });
    return img;
}

ImageRef IconHint() {
    static ImageRef img = Make("iconHint", 64, 64, [](ImageAsset& a) {
        // A light bulb: the glass, its neck and the screw base.
        std::vector<Vec2> glass = ArcPoints({32, 24}, 15, kPi * 0.75f, kPi * 2.25f, 32);
        glass.insert(glass.begin(), {26, 42});
        glass.push_back({38, 42});
        a.Polyline(std::move(glass), 5, kWhite);
        a.Line({26, 47}, {38, 47}, 5, kWhite);
        a.Line({28, 55}, {36, 55}, 5, kWhite);
    });
    return img;
}

ImageRef IconHelp() {
    static ImageRef img = Make("iconHelp", 64, 64, [](ImageAsset& a) {
        Ring(a, {32, 32}, 25, 5, kWhite);
        a.Text({6, 6, 52, 52}, "?", 38, kWhite);
    });
    return img;
}

ImageRef IconBlanks() {
    static ImageRef img = Make("iconBlanks", 64, 64, [](ImageAsset& a) {
        // One of the board's empty blanks, asking for its letter: big enough to read at the
        // top bar's size, where it is about 20 pixels tall on a phone.
        a.FillRoundRect({6, 3, 52, 58}, 10, kBlankFill);
        a.StrokeRoundRect({7, 4, 50, 56}, 9, 3, kBlankEdge);
        a.Text({6, 0, 52, 52}, "?", 44, kFillInk);
        a.Line({20, 50}, {44, 50}, 5, kFillInk);
    });
    return img;
}

ImageRef IconPlus() {
    static ImageRef img = Make("iconPlus", 64, 64, [](ImageAsset& a) {
        a.FillEllipse({8, 8, 48, 48}, kAccent);
        a.Line({32, 18}, {32, 46}, 6, kWhite);
        a.Line({18, 32}, {46, 32}, 6, kWhite);
    });
    return img;
}

ImageRef IconGear() {
    static ImageRef img = Make("iconGear", 64, 64, [](ImageAsset& a) {
        for (int k = 0; k < 8; ++k) {
            const float t = static_cast<float>(k) * kPi / 4;
            a.Line({32 + std::cos(t) * 16, 32 + std::sin(t) * 16},
                   {32 + std::cos(t) * 25, 32 + std::sin(t) * 25}, 9, kWhite);
        }
        Ring(a, {32, 32}, 14, 9, kWhite);
    });
    return img;
}

ImageRef IconStats() {
    static ImageRef img = Make("iconStats", 64, 64, [](ImageAsset& a) {
        a.FillRoundRect({10, 34, 12, 20}, 3, kWhite);
        a.FillRoundRect({26, 20, 12, 34}, 3, kWhite);
        a.FillRoundRect({42, 10, 12, 44}, 3, kWhite);
    });
    return img;
}

ImageRef TurnUpright() {
    static ImageRef img = Make("turnUpright", 300, 240, [](ImageAsset& a) {
        // The phone on its side, faint, and the same phone upright, firm: the way to hold it.
        a.StrokeRoundRect({20, 130, 150, 86}, 14, 5, kPaperDeep);
        a.FillRoundRect({192, 20, 86, 150}, 14, kInk);
        a.FillRoundRect({200, 32, 70, 118}, 6, kBlankFill);
        a.FillRoundRect({221, 156, 28, 6}, 3, kPaper);
        // A tile with a letter on the upright screen: it is this game.
        a.FillRoundRect({214, 70, 42, 42}, 8, kWhite);
        a.StrokeRoundRect({214, 70, 42, 42}, 8, 3, kBlankEdge);
        a.Text({214, 70, 42, 42}, "Q", 30, kInk);
        // The quarter turn from one to the other.
        std::vector<Vec2> arc = ArcPoints({170, 130}, 78, kPi * 1.05f, kPi * 1.45f, 16);
        a.Polyline(arc, 7, kAccent);
        const Vec2 tip = arc.back();
        a.Polyline({{tip.x - 16, tip.y - 14}, tip, {tip.x - 12, tip.y + 15}}, 7, kAccent);
    });
    return img;
}

ImageRef HandGesture() {
    static ImageRef img = Make("handGesture", 300, 220, [](ImageAsset& a) {
        // Two blanks: an idle one and the selected one, touched by a pointing hand.
        a.FillRoundRect({30, 40, 100, 100}, 14, kBlankFill);
        a.StrokeRoundRect({32, 42, 96, 96}, 12, 3, kBlankEdge);
        a.Line({56, 118}, {104, 118}, 4, kBlankEdge);
        a.FillRoundRect({158, 42, 104, 102}, 16, kShade);
        a.FillRoundRect({158, 38, 104, 102}, 16, kFocusEdge);
        a.FillRoundRect({165, 45, 90, 88}, 10, kFocus);
        // The touch: two ripples around the fingertip.
        const Vec2 tip{206, 82};
        a.Polyline(ArcPoints(tip, 22, kPi * 0.95f, kPi * 1.75f, 16), 4, kAccent);
        a.Polyline(ArcPoints(tip, 34, kPi * 1.0f, kPi * 1.7f, 16), 4, kAccent);

        // The hand, drawn upright with the fingertip at the origin, then turned so the wrist
        // comes from the lower right.
        const Frame f{tip, -0.40f, 0.60f};
        const float o = 4.5f;  // the silhouette's outline
        const float d = 2.5f;  // inner detail lines, finer than the silhouette
        const std::vector<Capsule> back = {{f({{0, 13}, {0, 84}}), 26},
                                           {f({{14, 106}, {46, 108}}), 64},
                                           {f({{16, 130}, {44, 134}}), 60},
                                           {f({{18, 150}, {21, 172}}), 54}};
        // The curled fingers, one knuckle after another, and the thumb folded across the front.
        const std::vector<Capsule> curled = {{f({{27, 86}, {26, 106}}), 25},
                                             {f({{50, 92}, {49, 112}}), 23},
                                             {f({{70, 102}, {67, 118}}), 19}};
        const Capsule thumb{f({{-22, 122}, {-6, 140}, {22, 146}}), 24};
        // One bold outline round the whole hand, then the parts filled over it, each with a
        // fine line where it lies over another.
        for (const auto* group : {&back, &curled}) {
            for (const Capsule& c : *group) {
                a.Polyline(c.pts, c.width + 2 * o, kInk);
            }
        }
        a.Polyline(thumb.pts, thumb.width + 2 * o, kInk);
        for (const Capsule& c : back) {
            a.Polyline(c.pts, c.width, kSkin);
        }
        for (const Capsule& c : curled) {
            Outlined(a, {c}, d, kInk, kSkin);
        }
        // The index finger's base again on top, so the knuckles do not cut it.
        a.Polyline(f({{0, 40}, {0, 100}}), 26, kSkin);
        Outlined(a, {thumb}, d, kInk, kSkin);
        // Knuckle creases and the nail.
        a.Polyline(f({{-6, 52}, {6, 52}}), 3, kSkinShade);
        a.Polyline(f({{-5, 60}, {5, 60}}), 3, kSkinShade);
        Outlined(a, {{f({{0, 9}, {0, 18}}), 11}}, 2.5f, kSkinShade, kNail);
        // A teal cuff at the wrist.
        Outlined(a, {{f({{-12, 186}, {52, 190}}), 26}}, o, kInk, kAccent);
        a.Polyline(f({{-10, 186}, {50, 190}}), 4, kAccentDeep);
    });
    return img;
}

ImageRef GuidePicture() {
    static ImageRef img = Make("guidePicture", 300, 200, [](ImageAsset& a) {
        a.FillRoundRect({0, 0, 300, 200}, 20, kPaperDeep);
        a.Text({0, 0, 300, 200}, "A = ?", 64, kInk);
    });
    return img;
}

ImageRef Splash() {
    static ImageRef img = Make("splash", 600, 600, [](ImageAsset& a) {
        a.FillEllipse({60, 60, 480, 480}, kInk);
        Ring(a, {300, 300}, 220, 6, kGoldDeep);
        // A row of tiles with one blank, the word being written.
        const char* letters[] = {"Q", "U", "I", "L", "L"};
        for (int i = 0; i < 5; ++i) {
            float x = 125 + static_cast<float>(i) * 72;
            bool blank = i == 2;
            a.FillRoundRect({x, 416, 62, 62}, 10, blank ? kFocus : kWhite);
            if (blank) {
                a.Line({x + 14, 464}, {x + 48, 464}, 5, kFocusEdge);
            }
            a.Text({x, 416, 62, 62}, blank ? "" : letters[i], 40, kInk);
        }
        // A quill whose nib writes into the blank. The shaft is a gentle curve from the nib up
        // to the right; the vane is made of round strokes whose widths follow a feather's
        // outline, wider on the outer side of the curve, with fine barbs.
        const Vec2 nib{300, 404};
        const Vec2 bend{332, 250};
        const Vec2 top{414, 124};
        auto at = [&](float t) {
            float s = 1 - t;
            return nib * (s * s) + bend * (2 * s * t) + top * (t * t);
        };
        auto normal = [&](float t) {
            Vec2 d = (bend - nib) * (2 * (1 - t)) + (top - bend) * (2 * t);
            float l = d.Length();
            return Vec2{d.y / l, -d.x / l};  // to the right of the shaft, seen nib to tip
        };
        auto along = [&](float t, float off) { return at(t) + normal(t) * off; };
        const float t0 = 0.30f;
        auto width = [&](float t) {
            float u = std::clamp((t - t0) / (1.0f - t0), 0.0f, 1.0f);
            return 46.0f * std::pow(std::sin(kPi * std::pow(u, 0.75f)), 0.8f);
        };
        const int n = 28;
        for (int side = 0; side < 2; ++side) {
            float k = side == 0 ? 1.0f : -0.6f;  // the outer vane is the wider one
            for (int i = 0; i < n; ++i) {
                float ta = t0 + (1.0f - t0) * static_cast<float>(i) / n;
                float tb = t0 + (1.0f - t0) * static_cast<float>(i + 1) / n;
                float w = width((ta + tb) * 0.5f) * std::fabs(k);
                float off = k > 0 ? w * 0.5f : -w * 0.5f;
                a.Polyline({along(ta, off), along(tb, off)}, std::max(3.0f, w), kPaper);
            }
        }
        // Barbs, sloping from the shaft toward the tip.
        for (int i = 1; i < 16; ++i) {
            float t = t0 + 0.03f + (0.93f - t0) * static_cast<float>(i) / 16.0f;
            a.Line(along(t, 0), along(t + 0.05f, width(t + 0.05f) * 0.92f), 2, kPaperDeep);
            a.Line(along(t, 0), along(t + 0.04f, -width(t + 0.04f) * 0.52f), 2, kPaperDeep);
        }
        // The shaft, and the bare quill below the vane down to a cut gold nib with its slit.
        std::vector<Vec2> shaft;
        for (int i = 0; i <= 20; ++i) {
            shaft.push_back(at(0.07f + 0.90f * static_cast<float>(i) / 20.0f));
        }
        a.Polyline(std::move(shaft), 5, kWhite);
        a.Polyline({at(0.015f), at(0.1f)}, 10, kGold);
        a.Polyline({nib, at(0.06f)}, 3, kGoldDeep);
    });
    return img;
}

}  // namespace qm::art

// Vector artwork: an image is a pixel size plus primitives in its own pixel space, scaled on draw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/services/Color.h"

namespace qm {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextAlign {
    HAlign h = HAlign::Center;
    VAlign v = VAlign::Middle;
    friend constexpr bool operator==(const TextAlign&, const TextAlign&) = default;
};

// One drawing step of an image. Coordinates are in the image's pixel space: origin at the
// top-left corner, y growing downward, (0, 0) to (width, height).
struct ImagePrimitive {
    enum class Kind { FillRoundRect, StrokeRoundRect, FillEllipse, StrokeEllipse, Polyline, Text };
    Kind kind = Kind::FillRoundRect;
    Rect rect;            // round rectangles, ellipses (bounding box) and text boxes
    float radius = 0;     // corner radius of round rectangles
    float lineWidth = 1;  // strokes and polylines
    Color32 color;
    std::vector<Vec2> points;  // polyline vertices
    bool closed = false;       // polyline: join the last point to the first
    std::string text;          // text primitive
    float fontPx = 0;          // text primitive, in image pixels
    TextAlign align;
    friend bool operator==(const ImagePrimitive&, const ImagePrimitive&) = default;
};

// Art drawn by code. Back ends scale the primitives to the destination rectangle, so an image
// stays crisp at every size. Build one with the chaining helpers, then share it as
// std::shared_ptr<const ImageAsset>.
struct ImageAsset {
    std::string name;
    float width = 1;  // pixel size: the sprite's "pixel rectangle"
    float height = 1;
    std::vector<ImagePrimitive> primitives;

    ImageAsset& FillRoundRect(Rect r, float radius, Color32 c);
    ImageAsset& StrokeRoundRect(Rect r, float radius, float lineWidth, Color32 c);
    ImageAsset& FillEllipse(Rect r, Color32 c);
    ImageAsset& StrokeEllipse(Rect r, float lineWidth, Color32 c);
    ImageAsset& Polyline(std::vector<Vec2> pts, float lineWidth, Color32 c, bool closed = false);
    ImageAsset& Line(Vec2 a, Vec2 b, float lineWidth, Color32 c) {
        return Polyline({a, b}, lineWidth, c);
    }
    ImageAsset& Text(Rect box, std::string text, float fontPx, Color32 c, TextAlign align = {});
};

using ImageRef = std::shared_ptr<const ImageAsset>;

// An image with the given size made of one filled rounded rectangle (handy for panels and tests).
ImageRef MakeBoxImage(std::string name, float width, float height, Color32 c, float radius = 0);

}  // namespace qm

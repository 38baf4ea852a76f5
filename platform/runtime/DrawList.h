// What a frame draws, in screen pixels and drawing order, and the back end's drawing interfaces.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/ImageAsset.h"

namespace qm {

// An image scaled into dest; colour multiplies the image's own colours (alpha included).
struct DrawImage {
    ImageRef image;
    Rect dest;
    Color32 color;
    // How much a motion (a scale tween) scales the item over its size at rest; 1 at rest. A back
    // end may draw a moving item from a picture of it at rest, scaled: it looks the same while
    // it moves, and an item at rest is always drawn exactly.
    float motion = 1;
    friend bool operator==(const DrawImage&, const DrawImage&) = default;
};

// A rectangle, filled when strokeWidth is 0, else outlined; radius rounds the corners.
struct DrawRect {
    Rect rect;
    float radius = 0;
    float strokeWidth = 0;
    Color32 color;
    friend bool operator==(const DrawRect&, const DrawRect&) = default;
};

// One line of text aligned inside rect. The runtime has already broken wrapped text into lines.
struct DrawText {
    std::string text;
    float fontPx = 16;
    Color32 color;
    Rect rect;
    TextAlign align;
    float motion = 1;  // as DrawImage's
    friend bool operator==(const DrawText&, const DrawText&) = default;
};

using DrawItem = std::variant<DrawImage, DrawRect, DrawText>;

// Screen points are pixels from the bottom-left corner, y up.
struct DrawList {
    int width = 0;
    int height = 0;
    Color32 clearColor{0, 0, 0, 255};
    std::vector<DrawItem> items;
    friend bool operator==(const DrawList&, const DrawList&) = default;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void Draw(const DrawList& list) = 0;
};

// Text measurement, supplied by the back end so that wrapping matches what it draws.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    // Width in pixels of text (UTF-8) drawn at fontPx.
    virtual float Width(std::string_view text, float fontPx) const = 0;
    // Width per pixel of font size, for text whose size changes from frame to frame (a scale
    // tween): measured once at a base size and scaled, so a tween never measures again.
    float WidthPerPx(std::string_view text) const { return Width(text, kBasePx) / kBasePx; }
    static constexpr float kBasePx = 64;
};

// Every character 0.6 em wide: the headless estimate and the default.
class FixedWidthTextMeasurer final : public TextMeasurer {
  public:
    float Width(std::string_view text, float fontPx) const override;
};

// Breaks text into lines no wider than maxWidth, at spaces (and at '\n'); a word longer than the
// line stands alone on its line.
std::vector<std::string> WrapText(std::string_view text, float fontPx, float maxWidth,
                                  const TextMeasurer& measure);

}  // namespace qm

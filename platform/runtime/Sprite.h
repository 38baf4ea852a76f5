// World drawing components: sprites (with an optional press area) and world text labels.
#pragma once

#include <string>

#include "platform/runtime/DrawList.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/ImageAsset.h"

namespace qm {

// World units per image pixel: sprites are drawn at 100 pixels per world unit.
inline constexpr float kPixelsPerUnit = 100.0f;

// An image drawn centred on its object, pixel size / 100 world units times the object's scale.
// With pressArea set, its rectangle receives presses (Runtime::RayCast2D, Component::OnPress).
class Sprite : public Component {
  public:
    Sprite() { SetBuiltinSlot(1); }
    explicit Sprite(ImageRef img, int order = 0) : Sprite() {
        image = std::move(img);
        sortOrder = order;
    }

    ImageRef image;
    Color32 color{255, 255, 255, 255};
    int sortOrder = 0;
    bool pressArea = false;
    // How far the press area reaches past the image on each side, in image pixels (so it
    // follows the object's scale).
    Margins pressMargin;

    // The image's pixel size ("pixel rectangle"); (0, 0) without an image.
    Vec2 PixelSize() const;
    // The drawn rectangle in world units.
    Rect WorldRect() const;
    // The press area in world units with the object at pos and scale: the drawn rectangle
    // grown by pressMargin.
    Rect PressRectAt(Vec3 pos, Vec2 scale) const;
    // Grows pressMargin so that the press area also covers other's drawn rectangle where both
    // stand now (a blank tile takes the taps on the chip under it).
    void ExtendPressAreaOver(const Sprite& other);
};

// Text drawn in the world, centred on its object. fontSize is in pixels at 100 pixels per world
// unit (so it follows the object's scale and the camera's zoom).
class WorldText : public Component {
  public:
    WorldText() { SetBuiltinSlot(2); }
    explicit WorldText(std::string t, float size = 40) : WorldText() {
        text = std::move(t);
        fontSize = size;
    }

    std::string text;
    float fontSize = 40;
    Color32 color{0, 0, 0, 255};
    int sortOrder = 0;
    HAlign align = HAlign::Center;

    // The text's width at fontPx, measured once per text (and measurer) at a base size.
    float WidthAt(const TextMeasurer& m, float fontPx) const {
        if (measuredBy_ != &m || measured_ != text) {
            measured_ = text;
            measuredBy_ = &m;
            perPx_ = m.WidthPerPx(text);
        }
        return perPx_ * fontPx;
    }

  private:
    mutable std::string measured_;
    mutable const TextMeasurer* measuredBy_ = nullptr;
    mutable float perPx_ = 0;
};

}  // namespace qm

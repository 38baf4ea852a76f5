// Draws the runtime's draw list on the page's canvas 2D context and measures text with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/runtime/Damage.h"
#include "platform/runtime/DrawList.h"

namespace qm {

// Screen points are bottom-left, y up; the canvas is top-left, y down, so y flips on the way out.
// A frame whose list equals the one already on the canvas is not drawn again; otherwise only the
// rectangles where it differs are cleared and drawn again, clipped, with the items touching them.
// An item a scale tween moves is drawn from a picture of it at rest, made once and scaled: a
// new size every frame would otherwise rasterise its paths and glyphs anew each time.
class CanvasRenderer final : public Renderer {
  public:
    explicit CanvasRenderer(const TextMeasurer& measure) : damage_(measure) {}
    void Draw(const DrawList& list) override;
    // The next Draw repaints the whole canvas, even for an unchanged list (after a resize).
    void Invalidate() { valid_ = false; }
    // Draws the last list again over the whole canvas (a test compares it with the pieces);
    // `exact` draws moving items as they are, not from their pictures.
    void RedrawAll(bool exact = false);
    std::uint64_t FramesDrawn() const { return drawn_; }
    std::uint64_t FramesDrawnWhole() const { return whole_; }

  private:
    void DrawWhole(const DrawList& list);
    void DrawItemOn(const DrawItem& item, int height);
    void DrawImageItem(const DrawImage& item, int height);
    void DrawPrimitives(const ImageAsset& img, Color32 tint);
    bool DrawMovingImage(const DrawImage& item, int height);

    // A moving image's picture: the image, its tint and its size at rest (eighths of a pixel).
    struct PictureKey {
        const ImageAsset* image;
        std::uint32_t color;
        int w8, h8;
        friend bool operator==(const PictureKey&, const PictureKey&) = default;
    };
    struct PictureKeyHash {
        std::size_t operator()(const PictureKey& k) const;
    };
    struct Picture {
        std::weak_ptr<const ImageAsset> image;  // the key's pointer may be reused after a free
        int id;
        Rect from;  // the picture's pixels as image pixels: origin and size
    };
    std::unordered_map<PictureKey, Picture, PictureKeyHash> pictures_;
    DamageTracker damage_;
    DrawList last_;
    bool valid_ = false;
    bool exact_ = false;
    bool pictured_ = false;  // pictures were drawn since the last motion ended
    std::uint64_t drawn_ = 0;
    std::uint64_t whole_ = 0;
};

// Widths from the canvas's own font metrics, cached per text and size.
class CanvasTextMeasurer final : public TextMeasurer {
  public:
    float Width(std::string_view text, float fontPx) const override;

  private:
    mutable std::unordered_map<std::string, float> cache_;
};

}  // namespace qm

// Draws the runtime's draw list on the page's canvas 2D context and measures text with it.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/runtime/Damage.h"
#include "platform/runtime/DrawList.h"

namespace qm {

// Screen points are bottom-left, y up; the canvas is top-left, y down, so y flips on the way out.
// A frame whose list equals the one already on the canvas is not drawn again; otherwise only the
// rectangles where it differs are cleared and drawn again, clipped, with the items touching them.
class CanvasRenderer final : public Renderer {
  public:
    explicit CanvasRenderer(const TextMeasurer& measure) : damage_(measure) {}
    void Draw(const DrawList& list) override;
    // The next Draw repaints the whole canvas, even for an unchanged list (after a resize).
    void Invalidate() { valid_ = false; }
    // Draws the last list again over the whole canvas (a test compares it with the pieces).
    void RedrawAll();
    std::uint64_t FramesDrawn() const { return drawn_; }
    std::uint64_t FramesDrawnWhole() const { return whole_; }

  private:
    void DrawWhole(const DrawList& list);
    void DrawItemOn(const DrawItem& item, int height);
    void DrawImageItem(const DrawImage& item, int height);
    DamageTracker damage_;
    DrawList last_;
    bool valid_ = false;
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

// Draws the runtime's draw list on the page's canvas 2D context and measures text with it.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/runtime/DrawList.h"

namespace qm {

// Screen points are bottom-left, y up; the canvas is top-left, y down, so y flips on the way out.
// A frame whose list equals the one already on the canvas is not drawn again.
class CanvasRenderer final : public Renderer {
  public:
    void Draw(const DrawList& list) override;
    // The next Draw repaints even an unchanged list (after the canvas was resized).
    void Invalidate() { valid_ = false; }
    std::uint64_t FramesDrawn() const { return drawn_; }

  private:
    void DrawImageItem(const DrawImage& item, int height);
    DrawList last_;
    bool valid_ = false;
    std::uint64_t drawn_ = 0;
};

// Widths from the canvas's own font metrics, cached per text and size.
class CanvasTextMeasurer final : public TextMeasurer {
  public:
    float Width(std::string_view text, float fontPx) const override;

  private:
    mutable std::unordered_map<std::string, float> cache_;
};

}  // namespace qm

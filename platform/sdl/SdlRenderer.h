// Draws the runtime's draw list with an SDL renderer: vector shapes as triangles, text via SDL_ttf.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Damage.h"
#include "platform/runtime/DrawList.h"
#include "platform/sdl/SdlHandles.h"

namespace qm::sdl {

// Also measures text with the same fonts, so the runtime wraps lines as they are drawn. Without
// a font file text is measured by the fixed-width estimate and not drawn.
//
// SDL keeps nothing of the window's picture after a present, so the picture is drawn into a
// texture of its own that is kept: a frame redraws only the rectangles where its list differs
// from the last one (cleared and drawn again, clipped, with the items touching them), then the
// texture is copied to the window. A new size, a lost texture, or damage over most of the window
// draws the whole picture; without a texture every frame is drawn whole, straight to the window.
class SdlRenderer final : public Renderer, public TextMeasurer {
  public:
    SdlRenderer(SDL_Renderer* renderer, std::string fontFile);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Leaves the list's picture on the window's back buffer; the caller presents.
    void Draw(const DrawList& list) override;
    float Width(std::string_view text, float fontPx) const override;

    // False: every frame drawn whole, straight to the window (the baseline figures compare).
    void SetKeepPicture(bool keep);
    // The kept picture is lost (the renderer reset its targets): the next frame is drawn whole.
    // After a device reset every texture is gone, the rendered texts too.
    void Invalidate(bool deviceLost = false);
    std::uint64_t FramesDrawn() const { return frame_; }
    std::uint64_t FramesDrawnWhole() const { return whole_; }

  private:
    struct CachedText {
        TexturePtr texture;
        int w = 0;
        int h = 0;
        std::uint64_t lastFrame = 0;
    };

    // The kept texture at the output's size; false when the renderer cannot make one.
    bool KeepTarget(int w, int h);
    void DrawWhole(const DrawList& list);
    void DrawItemOn(const DrawItem& item);
    void DrawImageItem(const DrawImage& item);
    TTF_Font* FontAt(int px) const;
    CachedText* TextTexture(const std::string& text, int px);
    // Text inside a box given in SDL pixels (top-left origin, y down).
    void DrawTextBox(const std::string& text, float fontPx, Color32 c, SDL_FRect box,
                     TextAlign align);
    void FillPolygon(const std::vector<SDL_FPoint>& pts, Color32 c);
    void FillRing(const std::vector<SDL_FPoint>& outer, const std::vector<SDL_FPoint>& inner,
                  Color32 c);
    void Thick(const std::vector<SDL_FPoint>& pts, bool closed, float width, Color32 c);
    // A closed path one whole pixel wide, without gaps at any size or place.
    void PixelPath(const std::vector<SDL_FPoint>& pts, Color32 c);
    void Flush();

    SDL_Renderer* renderer_;
    std::string fontFile_;
    mutable std::map<int, FontPtr> fonts_;
    std::unordered_map<std::string, CachedText> texts_;
    std::uint64_t frame_ = 0;
    int outH_ = 0;
    std::vector<SDL_Vertex> verts_;
    FixedWidthTextMeasurer fallback_;

    bool keep_ = true;
    TexturePtr target_;
    int targetW_ = 0;
    int targetH_ = 0;
    bool valid_ = false;  // target_ holds last_'s picture
    DrawList last_;
    DamageTracker damage_{*this};
    std::uint64_t whole_ = 0;
};

// The corners of a rounded rectangle (SDL pixels), walked clockwise on screen.
std::vector<SDL_FPoint> RoundRectOutline(SDL_FRect r, float radius);
// An ellipse inscribed in r.
std::vector<SDL_FPoint> EllipseOutline(SDL_FRect r);

}  // namespace qm::sdl

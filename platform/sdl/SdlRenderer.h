// Draws the runtime's draw list with an SDL renderer: vector shapes as triangles, text via SDL_ttf.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/DrawList.h"
#include "platform/sdl/SdlHandles.h"

namespace qm::sdl {

// Also measures text with the same fonts, so the runtime wraps lines as they are drawn. Without
// a font file text is measured by the fixed-width estimate and not drawn.
class SdlRenderer final : public Renderer, public TextMeasurer {
  public:
    SdlRenderer(SDL_Renderer* renderer, std::string fontFile);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears and draws the list over the whole output; the caller presents.
    void Draw(const DrawList& list) override;
    float Width(std::string_view text, float fontPx) const override;

  private:
    struct CachedText {
        TexturePtr texture;
        int w = 0;
        int h = 0;
        std::uint64_t lastFrame = 0;
    };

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
};

// The corners of a rounded rectangle (SDL pixels), walked clockwise on screen.
std::vector<SDL_FPoint> RoundRectOutline(SDL_FRect r, float radius);
// An ellipse inscribed in r.
std::vector<SDL_FPoint> EllipseOutline(SDL_FRect r);

}  // namespace qm::sdl

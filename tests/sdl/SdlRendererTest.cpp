// The desktop renderer on an in-memory surface: shapes of every size reach the pixels.
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace qm::sdl {
namespace {

struct Canvas {
    Canvas(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32),
                  SDL_FreeSurface),
          renderer(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer) {}
    // The pixel at (x, y), top-left origin.
    SDL_Color At(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface;
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer;
};

// A ring drawn as a stroked ellipse at radii where its two outlines used to get different point
// counts, so nothing was drawn.
TEST(SdlRenderer, StrokedEllipsesDrawAtEverySize) {
    for (int radius : {6, 12, 30, 60, 84, 120}) {
        SCOPED_TRACE(radius);
        const int size = radius * 2 + 20;
        Canvas canvas(size, size);
        ASSERT_TRUE(canvas.renderer);
        SdlRenderer r(canvas.renderer.get(), "");
        auto ring = std::make_shared<ImageAsset>();
        ring->name = "ring";
        ring->width = static_cast<float>(size);
        ring->height = static_cast<float>(size);
        ring->StrokeEllipse({10, 10, radius * 2.0f, radius * 2.0f}, 4, {255, 0, 0, 255});
        DrawList list;
        list.width = size;
        list.height = size;
        list.clearColor = {0, 0, 0, 255};
        list.items.push_back(
            DrawImage{ring, {0, 0, float(size), float(size)}, {255, 255, 255, 255}});
        r.Draw(list);
        SDL_RenderPresent(canvas.renderer.get());
        // On the ring at the left edge of the circle, and clear at its centre.
        EXPECT_GT(canvas.At(10, size / 2).r, 128);
        EXPECT_EQ(canvas.At(size / 2, size / 2).r, 0);
    }
}

}  // namespace
}  // namespace qm::sdl

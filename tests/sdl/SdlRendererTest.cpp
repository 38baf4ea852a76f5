// The desktop renderer on an in-memory surface: shapes of every size reach the pixels, tile
// outlines stay whole, and a picture redrawn in pieces is the one drawn whole.
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/sdl/FontLocator.h"
#include "screens/Art.h"
#include "tests/game/GameTestKit.h"

namespace qm::sdl {
namespace {

struct Canvas {
    Canvas(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGBA32)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), SDL_FreeSurface),
          renderer(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer) {}
    // The pixel at (x, y), top-left origin.
    SDL_Color At(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    bool SameAs(const Canvas& o) const {
        for (int y = 0; y < surface->h; ++y) {
            const auto* a = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            const auto* b = static_cast<const Uint8*>(o.surface->pixels) + y * o.surface->pitch;
            if (std::memcmp(a, b, static_cast<std::size_t>(surface->w) * 4) != 0) {
                return false;
            }
        }
        return true;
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

// Every tile's outline is closed at every size and sub-pixel place: filling the tile's face
// from its centre, without crossing a pixel of the outline's colour, never reaches the outside.
TEST(SdlRenderer, TileOutlinesAreWholeAtEverySize) {
    struct Art {
        const char* name;
        ImageRef image;
        Color32 edge;
    };
    const Art tiles[] = {{"blank", art::TileBlank(), art::kBlankEdge},
                         {"filled", art::TileFilled(), art::kFillInk}};
    std::vector<std::string> broken;
    for (const Art& t : tiles) {
        for (int size = 10; size <= 120; ++size) {
            for (float shift : {0.0f, 0.3f, 0.5f, 0.8f}) {
                const int n = size + 8;
                Canvas canvas(n, n);
                ASSERT_TRUE(canvas.renderer);
                SdlRenderer r(canvas.renderer.get(), "");
                DrawList list;
                list.width = n;
                list.height = n;
                list.clearColor = {0, 0, 0, 255};
                const float at = 4 + shift;
                list.items.push_back(
                    DrawImage{t.image, {at, at, float(size), float(size)}, {255, 255, 255, 255}});
                r.Draw(list);
                SDL_RenderPresent(canvas.renderer.get());
                auto edge = [&](int x, int y) {
                    SDL_Color c = canvas.At(x, y);
                    return c.r == t.edge.r && c.g == t.edge.g && c.b == t.edge.b;
                };
                // The face's centre, above the slot line.
                const int cx = static_cast<int>(at + size * 0.5f);
                const int cy = static_cast<int>(at + size * 0.4f);
                std::vector<char> seen(static_cast<std::size_t>(n * n), 0);
                std::vector<std::pair<int, int>> todo{{cx, cy}};
                bool leaked = false;
                while (!todo.empty() && !leaked) {
                    auto [x, y] = todo.back();
                    todo.pop_back();
                    if (x < 0 || y < 0 || x >= n || y >= n) {
                        leaked = true;
                        break;
                    }
                    char& s = seen[static_cast<std::size_t>(y * n + x)];
                    if (s || edge(x, y)) {
                        continue;
                    }
                    s = 1;
                    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
                }
                if (leaked) {
                    broken.push_back(std::string(t.name) + " " + std::to_string(size) + "+" +
                                     std::to_string(shift));
                }
            }
        }
    }
    EXPECT_TRUE(broken.empty()) << broken.size() << " broken, first " << broken.front();
}

// The real game's frames through a level (the screen opening, a blank picked, a fill, the
// solved wave, the panel after it), each drawn by a renderer that redraws only what changed and by
// one that draws every frame whole: the two pictures are the same, pixel for pixel, with text.
TEST(SdlRenderer, APictureRedrawnInPiecesIsTheWholeOne) {
    // Declared before the renderers, so it closes the library after their fonts.
    struct Ttf {
        Ttf() : own(TTF_WasInit() == 0 && TTF_Init() == 0) {}
        ~Ttf() {
            if (own) {
                TTF_Quit();
            }
        }
        bool own;
    } ttf;
    const std::string font = FindFontFile("DejaVu Sans");
    HeadlessOptions o = test::GameOptions();
    o.width = 450;
    o.height = 800;
    auto g = test::BootGame(0, 0, 0, true, o);
    // The kept picture takes the output's format (here the one it takes without a window): in
    // another one blending rounds a shade differently.
    Canvas pieces(o.width, o.height, SDL_PIXELFORMAT_ARGB8888);
    Canvas whole(o.width, o.height, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(pieces.renderer && whole.renderer);
    SdlRenderer kept(pieces.renderer.get(), font), plain(whole.renderer.get(), font);
    plain.SetKeepPicture(false);
    std::vector<std::string> differ;
    auto frames = [&](const std::string& what, int n) {
        for (int k = 0; k < n; ++k) {
            g->Frame();
            const DrawList& list = g->Recorder().last;
            kept.Draw(list);
            plain.Draw(list);
            if (!pieces.SameAs(whole)) {
                differ.push_back(what + " +" + std::to_string(k));
            }
        }
    };
    frames("game screen", 30);
    GameSceneCG* cg = GameSceneCG::Inst.Get();
    ASSERT_NE(cg, nullptr);
    auto blanks = cg->GetLstOfUnFilled();
    ASSERT_GE(blanks.size(), 2u);
    const LetterInfo& cell = cg->letterInfoLst[static_cast<std::size_t>(blanks[0].i)]
                                              [static_cast<std::size_t>(blanks[0].j)];
    std::string letter = cell.letter;
    for (char& ch : letter) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    test::Press(*g, "letter_" + std::to_string(blanks[0].i) + "_" + std::to_string(blanks[0].j));
    frames("picked", 20);
    test::Press(*g, "optFrame/letter_" + letter);
    frames("filled", 40);
    const std::uint64_t wholeBefore = kept.FramesDrawnWhole();
    test::SolveBoard(*g);
    frames("solved", 200);
    // Most of those frames were drawn in pieces, or the comparison proves little.
    EXPECT_LT(kept.FramesDrawnWhole() - wholeBefore, (kept.FramesDrawn() - wholeBefore) / 2);
    // An unchanged frame after a lost picture is drawn whole, and so are a list laid out for
    // another size (a resize the game has not seen yet) and the frame after it.
    const std::uint64_t wholeThen = kept.FramesDrawnWhole();
    kept.Invalidate();
    frames("after a reset", 2);
    DrawList other = g->Recorder().last;
    other.width -= 50;
    kept.Draw(other);
    plain.Draw(other);
    if (!pieces.SameAs(whole)) {
        differ.push_back("another size");
    }
    frames("after another size", 2);
    EXPECT_EQ(kept.FramesDrawnWhole() - wholeThen, 3u);
    EXPECT_TRUE(differ.empty()) << differ.size() << " frames differ, first " << differ.front();
    EXPECT_EQ(plain.FramesDrawnWhole(), plain.FramesDrawn());
}

}  // namespace
}  // namespace qm::sdl

// The synthesized clips and the drawn artwork: shapes a player would notice if they broke.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "GameTestKit.h"
#include "board/CommonCG.h"
#include "screens/Art.h"
#include "screens/Sounds.h"

namespace qm::test {
namespace {

TEST(Sounds, ClipsAreShortNormalisedAndStartAndEndSilently) {
    for (const SoundRef& clip : {sounds::Click(), sounds::Touch(), sounds::CellTouch()}) {
        SCOPED_TRACE(clip->name);
        const auto& s = clip->samples;
        ASSERT_GT(s.size(), 16u);
        double seconds = static_cast<double>(s.size()) / SoundClip::kSampleRate;
        EXPECT_LT(seconds, 0.2);
        int peak = 0;
        for (std::int16_t v : s) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        // The same level for every clip, with headroom: about -3 dBFS.
        double dbfs = 20.0 * std::log10(peak / 32768.0);
        EXPECT_GE(dbfs, -3.5);
        EXPECT_LE(dbfs, -2.5);
        // A clip that starts or stops away from zero pops: the first and last few samples stay
        // within 1 % of full scale.
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_LE(std::abs(static_cast<int>(s[k])), 328) << "sample " << k;
            EXPECT_LE(std::abs(static_cast<int>(s[s.size() - 1 - k])), 328) << "from end " << k;
        }
    }
    EXPECT_EQ(sounds::Click(), sounds::Click());  // made once
}

TEST(Sounds, QuickPressesGiveOverlappingClicks) {
    auto g = BootGame(1, 0);
    Press(*g, "botFrame/btnControl");
    g->Wait(0.1);
    Press(*g, "canvasControl/btnRate");
    Press(*g, "canvasControl/btnRate");
    // Each press plays its own one-shot; the player is never asked to stop one.
    EXPECT_EQ(Clicks(*g), 3);
}

// Relative luminance (sRGB) and CIE lightness L*, as used for the palette's comments.
double Luminance(Color32 c) {
    auto lin = [](std::uint8_t v) {
        double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Lightness(Color32 c) {
    double y = Luminance(c);
    return y > 0.008856 ? 116.0 * std::cbrt(y) - 16.0 : 903.3 * y;
}
double Contrast(Color32 a, Color32 b) {
    double la = Luminance(a) + 0.05;
    double lb = Luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

std::vector<ImageRef> AllImages() {
    using namespace art;
    return {TileShown(),  TileBlank(),   TileFocus(),    TileFilled(),     CipherPlate(),
            OptionIdle(), OptionOffer(), Backdrop(),     ColumnBackdrop(), Bar(),
            Card(),       Pill(kAccent), RoundKey(),     PackPlate(),      IconBack(),
            IconMenu(),   IconCoin(),    IconClear(),    IconHint(),       IconHelp(),
            IconBlanks(), IconPlus(),    HandGesture(),  GuidePicture(),   Splash(),
            MarkWrong(),  MarkDoubled(), MarkRevealed(), OptionUsed(),     OptionGiven(),
            Strip()};
}

TEST(Art, BoardTilesAreSquareAndEveryStateLooksDifferent) {
    const std::vector<ImageRef> tiles = {art::TileShown(), art::TileBlank(), art::TileFocus(),
                                         art::TileFilled()};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Square and one size: a tile changes look in place.
        EXPECT_EQ(tiles[i]->width, tiles[i]->height) << tiles[i]->name;
        EXPECT_EQ(tiles[i]->width, tiles[0]->width) << tiles[i]->name;
        for (std::size_t j = i + 1; j < tiles.size(); ++j) {
            EXPECT_NE(tiles[i]->primitives, tiles[j]->primitives)
                << tiles[i]->name << " and " << tiles[j]->name;
        }
    }
    EXPECT_NE(art::OptionIdle()->primitives, art::OptionOffer()->primitives);
}

TEST(Art, GivenFilledAndHintLettersDifferInLightnessAndRead) {
    // Told apart without colour vision: at least 15 L* between any two of the three inks.
    const Color32 inks[] = {art::kInk, art::kFillInk, CommonCG::hintColor};
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            EXPECT_GE(std::fabs(Lightness(inks[i]) - Lightness(inks[j])), 15.0) << i << " " << j;
        }
    }
    // The player's letters read on their own tile and on the selection (4.5 : 1 at least).
    EXPECT_GE(Contrast(art::kFillInk, art::kFillFace), 4.5);
    EXPECT_GE(Contrast(art::kFillInk, art::kFocus), 4.5);
    EXPECT_GE(Contrast(art::kInk, art::kFocus), 4.5);
    // The selection is darker than an idle blank, so it stands out in grey too.
    EXPECT_GE(Lightness(art::kBlankFill) - Lightness(art::kFocus), 5.0);
    EXPECT_GE(Lightness(art::kBlankEdge) - Lightness(art::kFocusEdge), 5.0);
}

TEST(Art, EveryImageDrawsInsideItsOwnBoxWithOpaqueStrokes) {
    // A back end draws an image into its sprite's rectangle; anything outside it would spill
    // over neighbours. Strokes with round joints overlap themselves on the desktop, so a
    // translucent stroke would show dark beads at its joints.
    const float slack = 1.0f;
    for (const ImageRef& img : AllImages()) {
        SCOPED_TRACE(img->name);
        for (const ImagePrimitive& p : img->primitives) {
            using K = ImagePrimitive::Kind;
            float x0 = p.rect.x;
            float y0 = p.rect.y;
            float x1 = p.rect.x + p.rect.w;
            float y1 = p.rect.y + p.rect.h;
            float pad = (p.kind == K::StrokeRoundRect || p.kind == K::StrokeEllipse ||
                         p.kind == K::Polyline)
                            ? p.lineWidth * 0.5f
                            : 0.0f;
            if (p.kind == K::Polyline) {
                EXPECT_EQ(p.color.a, 255);
                x0 = y0 = 1e9f;
                x1 = y1 = -1e9f;
                for (Vec2 v : p.points) {
                    x0 = std::min(x0, v.x);
                    y0 = std::min(y0, v.y);
                    x1 = std::max(x1, v.x);
                    y1 = std::max(y1, v.y);
                }
            }
            EXPECT_GE(x0 - pad, -slack);
            EXPECT_GE(y0 - pad, -slack);
            EXPECT_LE(x1 + pad, img->width + slack);
            EXPECT_LE(y1 + pad, img->height + slack);
        }
    }
}

TEST(Art, BackdropIsPlainPaperWhereTheGameIsPlayed) {
    // Nothing but the page's own fill may cross the play area: any other mark keeps within a
    // few pixels of the page's edge.
    const ImageAsset& page = *art::Backdrop();
    ASSERT_FALSE(page.primitives.empty());
    const ImagePrimitive& fill = page.primitives.front();
    EXPECT_EQ(fill.kind, ImagePrimitive::Kind::FillRoundRect);
    EXPECT_EQ(fill.rect, (Rect{0, 0, page.width, page.height}));
    EXPECT_EQ(fill.color, art::kPaper);
    for (std::size_t k = 1; k < page.primitives.size(); ++k) {
        const ImagePrimitive& p = page.primitives[k];
        EXPECT_EQ(p.kind, ImagePrimitive::Kind::StrokeRoundRect) << k;
        EXPECT_LE(p.rect.x + p.lineWidth * 0.5f, 4.0f) << k;
        EXPECT_LE(p.rect.y + p.lineWidth * 0.5f, 4.0f) << k;
        EXPECT_GE(p.rect.x + p.rect.w - p.lineWidth * 0.5f, page.width - 4.0f) << k;
        EXPECT_GE(p.rect.y + p.rect.h - p.lineWidth * 0.5f, page.height - 4.0f) << k;
    }
    // The tone outside the column is quieter than the page but not dark.
    EXPECT_LT(Lightness(art::kOutside), Lightness(art::kPaper) - 8.0);
    EXPECT_GT(Lightness(art::kOutside), 60.0);
}

TEST(Art, GameScreenLeavesTheBoardItsSpace) {
    auto g = BootGame(1, 0);
    Runtime& rt = g->GetRuntime();
    auto rect = [&](const char* path) {
        return Obj(*g, path).GetComponent<Widget>()->ScreenRect();
    };
    // The option bar's centre is at reference y 300, the board's bottom limit 390 above it.
    EXPECT_FLOAT_EQ(rect("optFrame").Center().y, 300.0f);
    EXPECT_LE(rect("optFrame").y + rect("optFrame").h, 390.0f);
    EXPECT_EQ(Obj(*g, "optFrame").ChildCount(), 16u);
    EXPECT_FLOAT_EQ(rect("topFrame").h, 68.0f);
    // Every tile lies between the bars and inside the screen.
    for (const auto& row : GameSceneCG::Inst->letterInfoLst) {
        for (const auto& cell : row) {
            if (GameObject* t = rt.FindById(cell.inst)) {
                Vec2 s = rt.MainCamera().WorldToScreen(t->WorldPosition());
                EXPECT_GT(s.y, 390.0f);
                EXPECT_LT(s.y, 1334.0f - 68.0f);
                EXPECT_GT(s.x, 0.0f);
                EXPECT_LT(s.x, 750.0f);
            }
        }
    }
}

}  // namespace
}  // namespace qm::test

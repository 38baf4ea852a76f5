// The synthesized clips and the drawn artwork: shapes a player would notice if they broke.
#include <cmath>
#include <cstdlib>

#include "GameTestKit.h"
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

TEST(Art, BoardTilesAreSquareAndOptionLooksDiffer) {
    EXPECT_EQ(art::TileShown()->width, art::TileShown()->height);
    EXPECT_EQ(art::TileBlank()->width, art::TileShown()->width);
    EXPECT_NE(art::OptionIdle()->primitives, art::OptionOffer()->primitives);
    EXPECT_NE(art::TileBlank()->primitives, art::TileFocus()->primitives);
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

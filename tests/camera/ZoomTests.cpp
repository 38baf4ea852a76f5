// Zoom on the headless runtime: pinch limits, snap back, double tap, panning rules and the gate.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/Zoom.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/runtime/Sprite.h"

namespace qm {
namespace {

// A bare game screen: one pressable tile at world (2, 3) and the object carrying Zoom.
struct ZoomRig {
    // Read through the gate lambda each time Zoom asks, so a test can close the gate in
    // mid-course. It is declared before the game and therefore outlives it. The lambdas hold this,
    // so a rig must stay where it was built.
    bool allowed = true;
    Zoom* zoom = nullptr;
    HeadlessGame game;

    explicit ZoomRig(int w = 750, int h = 1334) : game(MakeOptions(w, h)) {
        game.Boot([this](Runtime& rt, Services&) {
            rt.RegisterScene("GameScene", [this](Runtime& r) {
                GameObject& tile = r.CreateObject("letter_0_0");
                tile.SetLocalPosition({2, 3, 0});
                auto& s =
                    tile.AddComponent<Sprite>(MakeBoxImage("tile", 80, 80, {200, 200, 200, 255}));
                s.pressArea = true;
                GameObject& carrier = r.CreateObject("ZoomCam");
                zoom = &carrier.AddComponent<Zoom>();
                zoom->touchGate = [this] { return allowed; };
            });
        });
        // Tests use zoom as soon as the rig exists, so the scene has to be up before the
        // constructor ends.
        game.Frame();
    }
    static HeadlessOptions MakeOptions(int w, int h) {
        HeadlessOptions o;
        o.width = w;
        o.height = h;
        return o;
    }
    Camera& Cam() { return game.GetRuntime().MainCamera(); }
    Vec2 Centre() {
        return {game.GetRuntime().ScreenWidth() * 0.5f, game.GetRuntime().ScreenHeight() * 0.5f};
    }
    // Each frame in which both fingers move is one zoom step.
    void Spread(int steps) { game.Pinch(Centre(), 100, 100 + 10.0f * steps, steps / 60.0); }
    // The fingers start 400 pixels apart and close by 10 a step, so 20 steps end at 200. The gap
    // stays positive up to 39 steps.
    void Squeeze(int steps) { game.Pinch(Centre(), 400, 400 - 10.0f * steps, steps / 60.0); }
};

// The normal size is the height divided by 200 and the limit is 0.4 of that: 1334 gives 6.67 and
// 2.668. Width plays no part, as the 450 and 2000 wide windows of height 800 agree.
TEST(Zoom, NormalViewAndZoomLimitFollowTheColumnHeight) {
    struct Case {
        int width, height;
        float original;
        float limit;
    };
    // The column is always the window's height.
    for (Case c :
         {Case{750, 1334, 6.67f, 2.668f}, Case{450, 800, 4.0f, 1.6f}, Case{1125, 2000, 10.0f, 4.0f},
          Case{2000, 800, 4.0f, 1.6f}, Case{390, 844, 4.22f, 1.688f}}) {
        ZoomRig r(c.width, c.height);
        EXPECT_NEAR(r.zoom->originalSize, c.original, 1e-5) << c.width << "x" << c.height;
        EXPECT_NEAR(r.zoom->limitSize, c.limit, 1e-5) << c.width << "x" << c.height;
        EXPECT_TRUE(r.game.GetRuntime().GetInput().MultiTouchEnabled());
        EXPECT_FALSE(r.zoom->isMousePressed);
    }
}

// x and y change sign and z is kept. The rig's own carrier is never moved, so a mirrored position
// would not show there; hence a second scene.
TEST(Zoom, StartMirrorsTheCarrierThroughTheOrigin) {
    ZoomRig r;
    HeadlessGame& g = r.game;
    g.GetRuntime().RegisterScene("Moved", [](Runtime& rt) {
        GameObject& o = rt.CreateObject("ZoomCam");
        o.SetLocalPosition({1.5f, -2, -10});
        o.AddComponent<Zoom>().touchGate = [] { return true; };
    });
    g.GetRuntime().LoadScene("Moved");
    g.Frame();
    EXPECT_EQ(g.GetRuntime().Find("ZoomCam")->LocalPosition(), (Vec3{-1.5f, 2, -10}));
}

// The limit is tested before a step, so the last step may pass it by up to seven percent. From
// 6.67 the thirteenth step gives about 2.60, just under 2.668 and above 2.668 * 0.93 = 2.48.
TEST(Zoom, SpreadingShrinksTheViewSevenPercentAStepUntilTheLimit) {
    ZoomRig r;
    r.Spread(5);
    EXPECT_NEAR(r.Cam().orthographicSize, 6.67f * std::pow(0.93f, 5), 1e-4);
    r.Spread(40);
    float s = r.Cam().orthographicSize;
    EXPECT_LE(s, r.zoom->limitSize);
    EXPECT_GE(s, r.zoom->limitSize * 0.93f);
    r.Spread(5);
    EXPECT_FLOAT_EQ(r.Cam().orthographicSize, s);  // no step below the limit
}

TEST(Zoom, SqueezingGrowsBackThenSnapsToTheNormalView) {
    ZoomRig r;
    r.Spread(4);
    float zoomed = r.Cam().orthographicSize;
    r.Squeeze(1);
    EXPECT_NEAR(r.Cam().orthographicSize, zoomed * 1.07f, 1e-4);
    // Pan away first so the snap back visibly recentres the camera.
    r.Cam().position = {1, 1, -10};
    // The view is at about 5.34 here. Three more steps give 6.54 and the fourth would give 7.00,
    // past 6.67, so the size is set to the normal one exactly.
    r.Squeeze(10);
    EXPECT_FLOAT_EQ(r.Cam().orthographicSize, r.zoom->originalSize);
    EXPECT_EQ(r.Cam().position, (Vec3{0, 0, -10}));
    // Squeezing at the normal view keeps it there.
    r.Squeeze(3);
    EXPECT_FLOAT_EQ(r.Cam().orthographicSize, r.zoom->originalSize);
}

TEST(Zoom, DoubleTapReturnsToTheNormalViewAtAnyZoom) {
    ZoomRig r;
    r.Spread(12);
    r.Cam().position = {-0.5f, 0.75f, -10};
    r.game.DoubleTap({100, 100});
    EXPECT_FLOAT_EQ(r.Cam().orthographicSize, r.zoom->originalSize);
    EXPECT_EQ(r.Cam().position, (Vec3{0, 0, -10}));
}

TEST(Zoom, DragAtTheNormalViewDoesNotPan) {
    ZoomRig r;
    r.game.Drag({300, 600}, {360, 650}, 0.2);
    EXPECT_EQ(r.Cam().position, (Vec3{0, 0, -10}));
}

TEST(Zoom, DragOnEmptyBoardWhenZoomedMovesTheBoardWithTheFinger) {
    ZoomRig r;
    r.Spread(10);
    // Taken after the spread, because pixels per unit grow as the view shrinks: about 207 here
    // against 100 at the normal view. The camera moves against the finger on both axes, so 50
    // pixels right become about -0.24 in x.
    float ppu = r.Cam().PixelsPerUnit();
    r.game.Drag({300, 600}, {350, 570}, 0.1);
    EXPECT_NEAR(r.Cam().position.x, -50 / ppu, 1e-3);
    EXPECT_NEAR(r.Cam().position.y, 30 / ppu, 1e-3);
    EXPECT_FLOAT_EQ(r.Cam().position.z, -10);
    EXPECT_FALSE(r.zoom->isMousePressed);  // the release ends the drag
}

TEST(Zoom, DragBeyondThePanLimitsStopsPanning) {
    ZoomRig r;
    r.Spread(2);  // small zoom: the limits are a few dozen pixels
    r.game.Drag({300, 600}, {300 + 4 * r.zoom->limitMoveX + 40, 600}, 0.2);
    // Camera travel turned back into finger pixels, with the sign flipped because the camera moves
    // the other way.
    float moved = -r.Cam().position.x * r.Cam().PixelsPerUnit();
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, r.zoom->limitMoveX);
}

TEST(Zoom, DragStartingOnATileDoesNotPan) {
    ZoomRig r;
    r.Spread(10);
    Vec3 before = r.Cam().position;
    // Projected after the zoom, since the tile's place on the screen depends on the view size.
    Vec2 tile = r.Cam().WorldToScreen({2, 3, 0});
    r.game.Drag(tile, tile + Vec2{40, 40}, 0.1);
    EXPECT_EQ(r.Cam().position, before);
}

// Six steps leave the size near 4.32, between the limit and the normal view, so a pinch either way
// or a double tap that got through would change it.
TEST(Zoom, GateOffIgnoresPinchesDragsAndDoubleTaps) {
    ZoomRig r;
    r.Spread(6);
    float zoomed = r.Cam().orthographicSize;
    r.allowed = false;
    r.Spread(6);
    r.Squeeze(20);
    r.game.Drag({300, 600}, {350, 570}, 0.1);
    r.game.DoubleTap({100, 100});
    EXPECT_FLOAT_EQ(r.Cam().orthographicSize, zoomed);
    EXPECT_EQ(r.Cam().position, (Vec3{0, 0, -10}));
}

TEST(Zoom, WithoutAGameScreenTheDefaultGateIsClosed) {
    ZoomRig r;
    // With no gate set Zoom falls back to its own, which stays closed here. Were it open, six
    // steps would leave about 4.32.
    r.zoom->touchGate = nullptr;
    r.Spread(6);
    EXPECT_FLOAT_EQ(r.Cam().orthographicSize, r.zoom->originalSize);
}

}  // namespace
}  // namespace qm

// Input under the demo network's full-screen advert: drags, pinches, Ctrl+wheel,
// double taps and typed letters reach neither the board camera nor the board, and do again once
// the advert is closed.
#include <gtest/gtest.h>

#include <functional>

#include "board/GameSceneCG.h"
#include "game/GameRegistry.h"
#include "platform/adsdemo/DemoAdNetwork.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/Preferences.h"
#include "screens/GameScene.h"

namespace qm {
namespace {

using T = InputEvent::Type;

// The real game (its key shortcuts included) with the demo network, on the game screen of the
// first EASY level ("Be kind.", the e and the i blank), opened for the third time.
struct AdvertRig {
    HeadlessGame game{Options()};
    DemoAdNetwork* demo = nullptr;

    static HeadlessOptions Options() {
        HeadlessOptions o;
        o.dataRoot = QM_GAME_TEST_DATA;
        o.seed = 3;
        o.scene = "GameScene";
        return o;
    }
    AdvertRig() {
        Preferences& p = game.Prefs();
        p.SetInt("CURRENT_PACK", 1);
        p.SetString("CURR_DATA_DIR", "Data/CG/EASY/lst_");
        p.SetString("LAST_SCENE", "LevelPackScene");
        p.SetInt("FIRST_PLAY_0", 1);
        p.SetInt("COUNT_NEW_GAME", 2);
        EXPECT_TRUE(game.Boot([this](Runtime& rt, Services& services) {
            RegisterGame(rt);
            demo = &InstallDemoAdNetwork(rt, services);
        }));
        game.Wait(2);  // both interstitial slots load
    }
    Runtime& Rt() { return game.GetRuntime(); }
    const Camera& Cam() { return Rt().MainCamera(); }
    std::string Board() { return GameSceneCG::Inst ? GameSceneCG::Inst->StateJson().dump() : ""; }
    // A point on the board with no tile and no widget: a drag there pans.
    Vec2 EmptyBoard() {
        for (float y = 500; y < 900; y += 10) {
            for (float x = 100; x < 650; x += 10) {
                if (!Rt().PressTargetAt({x, y})) {
                    return {x, y};
                }
            }
        }
        ADD_FAILURE() << "no empty board";
        return {};
    }
    void Wheel(float steps) {
        Rt().PushEvent(InputEvent::Pointer(T::PointerMove, {375, 667}));
        Rt().PushEvent(InputEvent::WheelAt({375, 667}, {0, steps}, kModCtrl));
        game.Frame();
    }
    void Press(std::string_view path) {
        std::string err;
        ASSERT_TRUE(game.Press(path, &err)) << err;
    }
};

TEST(AdvertCapture, NothingUnderTheAdvertMovesTheBoardOrFillsItUntilItCloses) {
    AdvertRig r;
    // The fourth opening of the game screen: an interstitial 1 s after it starts.
    r.Press("botFrame/btnControl");
    r.game.Wait(0.2);
    r.Press("canvasControl/btnReset");
    r.game.Wait(0.3);
    ASSERT_TRUE(GameScene::Inst && GameScene::Inst->touchAllowed);
    const Vec2 empty = r.EmptyBoard();
    r.Wheel(2);  // zoomed in before the advert, so a double tap would have something to reset
    r.Press("letter_0_1");  // the e's blank, selected: a typed e would fill it
    float size = r.Cam().orthographicSize;
    ASSERT_LT(size, 6.6f);
    r.game.Wait(1);
    ASSERT_EQ(r.demo->Showing(), DemoAdNetwork::ShowKind::Interstitial);
    ASSERT_TRUE(GameScene::Inst->touchAllowed) << "only the advert stands in the way";

    const Vec3 pos = r.Cam().position;
    const std::string board = r.Board();
    struct Gesture {
        const char* name;
        std::function<void()> run;
    };
    const Gesture gestures[] = {
        {"drag",
         [&] {
             r.game.Drag(empty, empty + Vec2{-30, 20}, 0.3);
         }},
        {"spread",
         [&] {
             r.game.Pinch({375, 667}, 100, 300, 0.3);
         }},
        {"squeeze",
         [&] {
             r.game.Pinch({375, 667}, 400, 100, 0.3);
         }},
        {"wheel in", [&] { r.Wheel(3); }},
        {"wheel out", [&] { r.Wheel(-3); }},
        {"double tap", [&] { r.game.DoubleTap(empty); }},
        {"letter", [&] { EXPECT_TRUE(r.game.Key("e")); }},
    };
    for (const Gesture& g : gestures) {
        g.run();
        r.game.Wait(0.4);  // no two gestures make a double tap
        EXPECT_EQ(r.Cam().orthographicSize, size) << g.name;
        EXPECT_EQ(r.Cam().position, pos) << g.name;
        EXPECT_EQ(r.Board(), board) << g.name;
    }
    EXPECT_EQ(r.demo->Showing(), DemoAdNetwork::ShowKind::Interstitial);

    r.game.Wait(3);
    r.Press("AdClose");
    r.game.Wait(0.2);
    ASSERT_EQ(r.demo->Showing(), DemoAdNetwork::ShowKind::None);

    // Everything works again: the letter, the pan, the wheel and the double tap.
    ASSERT_TRUE(r.game.Key("e"));
    r.game.Wait(0.1);
    EXPECT_EQ(GameSceneCG::Inst->GetCell(0, 1)->fillingLetter, "e");
    r.game.Drag(empty, empty + Vec2{-30, 20}, 0.3);
    EXPECT_NE(r.Cam().position, pos);
    r.game.Wait(0.5);
    r.Wheel(1);
    EXPECT_LT(r.Cam().orthographicSize, size);
    r.game.Wait(0.5);
    r.game.DoubleTap(empty);
    EXPECT_NEAR(r.Cam().orthographicSize, 6.67f, 1e-4);
}

}  // namespace
}  // namespace qm

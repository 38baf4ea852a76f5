// The board on the game's own game screen: a level played from the first press to the quote.
#include <gtest/gtest.h>

#include "board/GameSceneCG.h"
#include "board/TouchToFill.h"
#include "game/GameRegistry.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/runtime/Sprite.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "progress/Common.h"
#include "screens/CGInfo.h"
#include "screens/GameFace.h"
#include "screens/GameScene.h"
#include "tests/board/BoardFixture.h"

namespace qm::boardtest {
namespace {

// Boots the scenes that RegisterGame sets up, in place of the fixture's own, and plays one short
// level by presses alone. Preferences and level text are in place before the first frame. Each
// fill selects a blank tile and then presses its option; solving hides the option bar at once and
// brings up the quote after a delay.
TEST(BoardOnGameScreen, PlayALevelToTheQuote) {
    TextResources res = TextResources::FromMap(OneLevel(LevelText("T", "A", "HI, BOB", "hb")));
    HeadlessOptions o;
    o.scene = "GameScene";
    HeadlessGame g(o);
    Preferences& p = g.Prefs();
    p.SetString(Common::KEY_CURR_DATA_DIR, kDataDir);
    p.SetInt(Common::KEY_CURRENT_PACK, 1);
    p.SetInt(Common::GetKeyFirstPlayStr(0), 1);
    p.SetString(Common::KEY_LAST_SCENE, "LevelPackScene");
    ASSERT_TRUE(g.Boot([&res](Runtime& rt, Services& s) {
        s.resources = &res;
        rt.SetServices(s);
        RegisterGame(rt);
    }));
    g.Frame();
    Common::SetPrefs(&p);

    GameSceneCG& b = *GameSceneCG::Inst;
    GameFace& face = *GameFace::Inst;
    if (!b.letterFillTemplate->GetComponent<TouchToFill>()) {
        // GTEST_SKIP returns from the test and g dies with it, so Common has to drop its pointer
        // first.
        Common::SetPrefs(nullptr);
        GTEST_SKIP() << "the game screen's blank tiles take no presses yet";
    }
    ASSERT_EQ(b.MAX_ROW, 1);
    EXPECT_EQ(b.MAX_COL, 14);
    EXPECT_EQ(b.btnOptLst.size(), 16u);
    // With h and b hidden, "HI, BOB" is blank in columns 0, 4 and 6; the count is of cells, not of
    // different letters.
    EXPECT_EQ(face.txtCount->text, "3");
    EXPECT_TRUE(face.optFrame->ActiveInHierarchy());

    // The first row lies between the top bar and the option bar.
    const Vec2 tile =
        g.GetRuntime().MainCamera().WorldToScreen({b.gPosArr[0][0].x, b.gPosArr[0][0].y, 0});
    EXPECT_LT(tile.y, 1212.0f);
    EXPECT_GT(tile.y, face.optFrame->GetComponent<Widget>()->ScreenPosition().y + 90.0f);

    auto fill = [&](int j) {
        GameObject* t = g.GetRuntime().FindById(b.GetCell(0, j)->inst);
        ASSERT_NE(t, nullptr);
        std::string error;
        ASSERT_TRUE(g.Press(t->Name(), &error)) << error;
        ASSERT_EQ(b.lastIndex.j, j) << "the blank tile did not take the press";
        ASSERT_TRUE(g.Press("optFrame/letter_" + b.GetCell(0, j)->letter, &error)) << error;
    };
    fill(0);
    EXPECT_EQ(face.txtCount->text, "2");
    // Choosing B for column 4 fills column 6 as well, which takes the last two blanks.
    fill(4);
    EXPECT_TRUE(g.Logs().Contains("Done."));
    EXPECT_FALSE(face.optFrame->ActiveSelf());
    // The panel opens on a delay: BoardMotion finds it still closed 2.5 seconds after solving and
    // open at 3.1.
    g.Wait(3.1);
    ASSERT_TRUE(face.canvasCG->ActiveInHierarchy());
    auto* info = face.canvasCG->GetComponent<CGInfo>();
    EXPECT_EQ(info->txtContent->text, "HI, BOB");
    EXPECT_EQ(info->txtAuthor->text, "@author: A; Topic: T");
    Common::SetPrefs(nullptr);
}

}  // namespace
}  // namespace qm::boardtest

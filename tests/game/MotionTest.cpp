// Motion on the game screen: the frame buttons' pressed look under the touch gate, an alert's
// appearing and the wrong-count alert's shake, with and without reduce motion.
#include "GameTestKit.h"
#include "puzzle/Letters.h"

namespace qm::test {
namespace {

bool HasTween(const Runtime& rt, const std::string& owner, TweenProperty p, double atMost) {
    for (const RunningTweenInfo& t : rt.RunningTweens()) {
        if (t.ownerPath == owner && t.property == p && t.left <= atMost + 1e-9) {
            return true;
        }
    }
    return false;
}

TEST(PressedLook, FrameButtonsShowThePressOnlyThroughAnOpenGate) {
    for (const char* button : {"topFrame/btnBack", "botFrame/btnClear", "botFrame/btnControl",
                               "botFrame/btnHint", "botFrame/btnHelp", "topFrame/btnMoreCoin"}) {
        for (bool open : {true, false}) {
            SCOPED_TRACE(std::string(button) + (open ? " open" : " closed"));
            auto g = BootGame(1, 0);
            GameScene::Inst->touchAllowed = open;
            GameObject& b = Obj(*g, button);
            g->Down(b.GetComponent<Widget>()->ScreenPosition());
            EXPECT_EQ(b.GetLook().scale.x == kPressedScale, open);
            EXPECT_EQ(b.GetLook().tint[0] == kPressedShade, open);
            g->Up({1, 1});  // slid off before letting go: no click
            g->Wait(0.2);
            EXPECT_TRUE(b.GetLook().AtRest());
            EXPECT_EQ(Clicks(*g), 0);
        }
    }
}

TEST(PanelMotion, TheWrongCountAlertAppearsWithinItsWaitAndShakes) {
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "full motion");
        HeadlessOptions o = GameOptions();
        o.reduceMotion = reduce;
        auto g = BootGame(1, 0, 0, true, o);
        // "Be kind.": a wrong letter for the e, the right one for the i.
        Press(*g, "letter_0_1");
        std::string wrong;
        for (const std::string& opt : *GameSceneCG::Inst->GetCell(0, 1)->optLst) {
            if (wrong.empty() && !SameLetter(opt, "e")) {
                wrong = opt;
            }
        }
        Press(*g, "optFrame/letter_" + wrong);
        Press(*g, "letter_0_4");
        Press(*g, "optFrame/letter_i");
        g->Wait(0.1);
        ASSERT_TRUE(Shown(*g, "canvasAlert"));
        EXPECT_EQ(TextOf(*g, "canvasAlert/txtTitle"), "Sorry !");
        const Runtime& rt = g->GetRuntime();
        EXPECT_TRUE(HasTween(rt, "canvasGame/canvasAlert", TweenProperty::Alpha, 0.2));
        EXPECT_EQ(HasTween(rt, "canvasGame/canvasAlert/card", TweenProperty::Scale, 0.2), !reduce);
        EXPECT_EQ(HasTween(rt, "canvasGame/canvasAlert/card", TweenProperty::Position, 0.4),
                  !reduce);
        // Its buttons take presses from the first frame: the look is decoration only.
        EXPECT_EQ(rt.PressTargetAt(
                      Obj(*g, "canvasAlert/btnClose").GetComponent<Widget>()->ScreenPosition()),
                  &Obj(*g, "canvasAlert/btnClose"));
        g->Wait(0.4);
        EXPECT_TRUE(rt.RunningTweens().empty());
        EXPECT_TRUE(Obj(*g, "canvasAlert/card").GetLook().AtRest());
    }
}

}  // namespace
}  // namespace qm::test

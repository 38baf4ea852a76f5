// The layouts in code: every controller field bound to a live object named after the field, and
// TxtFloatUp lifting its children's labels.
#include "GameTestKit.h"
#include "platform/runtime/Sprite.h"
#include "screens/Alert.h"
#include "screens/CGInfo.h"
#include "screens/Control.h"
#include "screens/GameFace.h"
#include "screens/GuideCG.h"
#include "screens/LevelPackScene.h"
#include "screens/PackDetail.h"
#include "screens/Success.h"
#include "screens/TxtFloatUp.h"

namespace qm::test {
namespace {

// Boots real scenes headlessly and checks that controller references lead to live objects carrying
// the fields' names. F turns an object or component reference into a name and an object pointer,
// and ExpectBound compares the two. The game-screen test starts at the GameFace instance and
// reaches the panel controllers through its canvas fields, then looks at the board and the option
// bar; the pack list is checked by index against the name table. The last test needs no scene: it
// builds a small tree in a bare Runtime and reads the labels' sort orders after one frame.
struct Field {
    std::string name;
    const GameObject* object;  // null when the field is empty
};

// T is either GameObject itself or a component that knows its object. The if constexpr drops the
// branch that does not apply, so GameObject needs no GetGameObject of its own.
template <class T>
Field F(std::string name, const Ref<T>& r) {
    const T* p = r.Get();
    if constexpr (std::is_same_v<T, GameObject>) {
        return {std::move(name), p};
    } else {
        // An empty component reference becomes a null object here, so ExpectBound can report it by
        // name instead of the test dereferencing it.
        return {std::move(name), p ? &p->GetGameObject() : nullptr};
    }
}

// An empty field ends the check at once, since the next line dereferences it; a wrong name is
// recorded and the loop goes on. The fatal assertion returns from this helper only, and the
// calling test continues.
void ExpectBound(const std::vector<Field>& fields) {
    for (const auto& f : fields) {
        ASSERT_NE(f.object, nullptr) << f.name << " is not bound";
        // The object's own name is compared, not its path. btnClose, for instance, occurs in three
        // panels, and each is looked up through its own controller.
        EXPECT_EQ(f.object->Name(), f.name);
    }
}

TEST(Layout, GameScreenFieldsAreBoundToObjectsOfTheirName) {
    auto g = BootGame(1, 0);
    GameFace& f = *GameFace::Inst;
    ExpectBound({F("topFrame", f.topFrame),
                 F("botFrame", f.botFrame),
                 F("optFrame", f.optFrame),
                 F("btnBack", f.btnBack),
                 F("btnReset", f.btnReset),
                 F("txtLevel", f.txtLevel),
                 F("txtDetail", f.txtDetail),
                 F("txtCount", f.txtCount),
                 F("txtSlide", f.txtSlide),
                 F("btnMoreCoin", f.btnMoreCoin),
                 F("txtTotalCoin", f.txtTotalCoin),
                 F("btnHint", f.btnHint),
                 F("btnClear", f.btnClear),
                 F("btnHelp", f.btnHelp),
                 F("canvasAlert", f.canvasAlert),
                 F("canvasSS", f.canvasSS),
                 F("canvasCG", f.canvasCG),
                 F("nsGuideImg", f.nsGuideImg),
                 F("wsGuideImg", f.wsGuideImg),
                 F("nlpGuideImg", f.nlpGuideImg),
                 F("nssGuideImg", f.nssGuideImg),
                 F("canvasCG_GuideHandGuesture", f.canvasCG_GuideHandGuesture),
                 F("btnHGuide", f.btnHGuide),
                 F("canvasControl", f.canvasControl),
                 F("btnNLPDone", f.btnNLPDone),
                 F("txtNLPMaxVal", f.txtNLPMaxVal),
                 F("txtSlideNss", f.txtSlideNss)});
    // Panel controllers are components on the canvas objects, so each one is fetched through the
    // canvas field listed above and not by a search through the scene.
    const auto& a = *f.canvasAlert->GetComponent<Alert>();
    ExpectBound({F("btnClose", a.btnClose), F("txtTitle", a.txtTitle),
                 F("txtContent", a.txtContent), F("txtContentFull", a.txtContentFull),
                 F("imgGuide", a.imgGuide), F("txtBot", a.txtBot), F("btnOk", a.btnOk)});
    const auto& s = *f.canvasSS->GetComponent<Success>();
    ExpectBound({F("txtTitle", s.txtTitle), F("txtCoinNum", s.txtCoinNum),
                 F("txtContent", s.txtContent), F("btnHome", s.btnHome), F("btnNext", s.btnNext),
                 F("btnRate", s.btnRate)});
    const auto& i = *f.canvasCG->GetComponent<CGInfo>();
    ExpectBound({F("btnOK", i.btnOK), F("txtContent", i.txtContent), F("txtAuthor", i.txtAuthor)});
    const auto& gd = *f.canvasCG_GuideHandGuesture->GetComponent<GuideCG>();
    ExpectBound({F("btnClose", gd.btnClose), F("btnIknow", gd.btnIknow)});
    const auto& c = *f.canvasControl->GetComponent<Control>();
    ExpectBound(
        {F("txtTotalCoin", c.txtTotalCoin), F("btnClose", c.btnClose), F("btnHint", c.btnHint),
         F("btnMoreCoin", c.btnMoreCoin), F("btnClear", c.btnClear), F("btnReset", c.btnReset),
         F("btnHowToPlay", c.btnHowToPlay), F("btnHome", c.btnHome), F("btnRate", c.btnRate)});
    // The board carries its six templates; the option bar holds exactly the 16 buttons.
    GameSceneCG& cg = *GameSceneCG::Inst;
    // The size is asserted first because the next line indexes entry 0. The list holds references
    // to objects, so the board is compared by the address of its object and not of its component.
    ASSERT_EQ(GameScene::Inst->controllerLst.size(), 1u);
    EXPECT_EQ(GameScene::Inst->controllerLst[0].Get(), &cg.GetGameObject());
    ExpectBound({F("letterTemplate", cg.letterTemplate),
                 F("letterFillTemplate", cg.letterFillTemplate),
                 F("letterFillFocusTemplate", cg.letterFillFocusTemplate),
                 F("letterCipherTemplate", cg.letterCipherTemplate),
                 F("optLetterTemplate", cg.optLetterTemplate),
                 F("optLetterFocusTemplate", cg.optLetterFocusTemplate)});
    EXPECT_EQ(cg.btnOptLst.size(), 16u);
    // Visits the direct children of the bar only; a decoration or label placed directly in it
    // would fail for want of a Button.
    for (std::size_t k = 0; k < f.optFrame->ChildCount(); ++k) {
        EXPECT_NE(f.optFrame->Child(k)->GetComponent<Button>(), nullptr);
    }
}

TEST(Layout, PackListFieldsAreBoundInPackOrder) {
    HeadlessOptions o = GameOptions();
    // Starting straight in the pack list skips the splash and its wait.
    o.scene = "LevelPackScene";
    auto g = std::make_unique<HeadlessGame>(o);
    ASSERT_TRUE(g->Boot(Register));
    auto* scene = g->GetRuntime().FindComponent<LevelPackScene>();
    ASSERT_NE(scene, nullptr);
    ExpectBound({F("txtTitle", scene->txtTitle)});
    // Equal sizes keep the index p valid in both lists below. The order matters as well as the
    // set: index 1 must be btnPack_EASY, because the stored pack index means the same position.
    ASSERT_EQ(scene->btnLst.size(), Common::packNames[0].size());
    for (std::size_t p = 0; p < scene->btnLst.size(); ++p) {
        const GameObject& b = scene->btnLst[p]->GetGameObject();
        EXPECT_EQ(b.Name(), "btnPack_" + std::string(Common::packNames[0][p]));
        const auto* d = b.GetComponent<PackDetail>();
        ASSERT_NE(d, nullptr);
        ExpectBound({F("txtName", d->txtName), F("txtDone", d->txtDone)});
    }
}

// The tile's sprite gets sort order 7, so a lifted label must end at 7 + 1 = 8. The tile has two
// children: direct carries a label itself, while holder has none, so the search goes down past
// hidden into deep and deeper and ends at B, before C.
TEST(TxtFloatUpTest, ChildLabelsDrawJustAboveTheSprite) {
    Runtime rt;
    GameObject& tile = rt.CreateObject("tile");
    tile.AddComponent<Sprite>(MakeBoxImage("t", 10, 10, {}), 7);
    GameObject& direct = rt.CreateObject("direct", &tile);
    auto& a = direct.AddComponent<WorldText>("A");
    GameObject& holder = rt.CreateObject("holder", &tile);
    GameObject& hidden = rt.CreateObject("hidden", &holder);
    // This label comes before B in depth-first order, so a search that ignored the active state
    // would lift it in place of B.
    auto& skipped = hidden.AddComponent<WorldText>("x");
    hidden.SetActive(false);
    GameObject& deep = rt.CreateObject("deep", &holder);
    GameObject& deeper = rt.CreateObject("deeper", &deep);
    auto& b = deeper.AddComponent<WorldText>("B");
    auto& later = rt.CreateObject("later", &deep).AddComponent<WorldText>("C");
    // Added last, when the children and their labels already exist; the orders are read after a
    // full frame has run.
    tile.AddComponent<TxtFloatUp>();
    rt.RunOneFrame(0.016);
    EXPECT_EQ(a.sortOrder, 8);
    EXPECT_EQ(b.sortOrder, 8);        // first label below the child, depth first
    EXPECT_EQ(skipped.sortOrder, 0);  // inactive objects are passed by
    EXPECT_EQ(later.sortOrder, 0);    // only the first label of each child
}

}  // namespace
}  // namespace qm::test

// Motion: the pressed look of buttons, tweens owned by their objects, reduce motion, the scene
// fade, and frames only while something moves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"

namespace qm {
namespace {

constexpr double kDt = 1.0 / 60.0;

// Frames until nothing moves or waits; how many that took (capped at 600).
int Settle(Runtime& rt) {
    int n = 0;
    while (rt.NeedsFrame() && n < 600) {
        rt.RunOneFrame(kDt);
        ++n;
    }
    return n;
}

// A button (its face on a child image, as the game's often are) and a world tile.
struct MotionScene {
    Runtime rt;
    int clicks = 0;
    bool gateOpen = true;
    GameObject* button = nullptr;
    GameObject* face = nullptr;
    GameObject* tile = nullptr;
    Vec2 onButton;

    MotionScene() {
        GameObject& b = rt.CreateObject("btn");
        b.AddComponent<Widget>(Vec2{200, 200}, Vec2{200, 100}, Vec2{0, 0});
        Button& btn = b.AddComponent<Button>();
        btn.AddListener([this] { ++clicks; });
        btn.acceptsPress = [this] { return gateOpen; };
        GameObject& f = rt.CreateObject("face", &b);
        f.AddComponent<Widget>(Vec2{0, 0}, Vec2{200, 100});
        f.AddComponent<Image>(MakeBoxImage("pill", 200, 100, {40, 90, 160, 255}));
        GameObject& t = rt.CreateObject("tile");
        t.SetLocalScale(0.5f);
        t.AddComponent<Sprite>(MakeBoxImage("tile", 100, 100, {255, 255, 255, 255}), 1);
        button = &b;
        face = &f;
        tile = &t;
        onButton = b.GetComponent<Widget>()->ScreenPosition();
        Settle(rt);
    }
    void Push(InputEvent::Type type, Vec2 p) {
        rt.PushEvent(InputEvent::Pointer(type, p));
        rt.RunOneFrame(kDt);
    }
    // The face's image as drawn this frame.
    const DrawImage& FaceDrawn() const {
        for (const auto& item : rt.LastDrawList().items) {
            if (const auto* d = std::get_if<DrawImage>(&item); d && d->image->name == "pill") {
                return *d;
            }
        }
        throw std::runtime_error("the face is not drawn");
    }
};

TEST(PressedLook, HeldSmallerAndDarkerBackOnSlideOffAndOnReleaseTheClickUnchanged) {
    MotionScene s;
    const Rect atRest = s.FaceDrawn().dest;
    s.Push(InputEvent::Type::PointerDown, s.onButton);
    EXPECT_FLOAT_EQ(s.button->GetLook().scale.x, kPressedScale);
    EXPECT_FLOAT_EQ(s.face->GetLook().tint[0], kPressedShade);
    // Drawn about the button's centre, the child face with it; the laid-out rectangle (what
    // presses meet) stays.
    const DrawImage& held = s.FaceDrawn();
    EXPECT_NEAR(held.dest.w, atRest.w * kPressedScale, 1e-3);
    EXPECT_NEAR(held.dest.Center().x, atRest.Center().x, 1e-3);
    EXPECT_EQ(held.color.r, std::lround(255 * kPressedShade));
    EXPECT_EQ(held.color.a, 255);
    EXPECT_EQ(s.face->GetComponent<Image>()->color, (Color32{255, 255, 255, 255}));
    EXPECT_EQ(s.button->GetComponent<Widget>()->ScreenRect().w, atRest.w);

    // Sliding off lets it go back, sliding on presses it again; held still: no frames wanted
    // beyond the held contact's own.
    s.Push(InputEvent::Type::PointerMove, {700, 1200});
    Settle(s.rt);
    EXPECT_TRUE(s.button->GetLook().AtRest());
    s.Push(InputEvent::Type::PointerMove, s.onButton);
    EXPECT_FLOAT_EQ(s.button->GetLook().scale.x, kPressedScale);

    s.Push(InputEvent::Type::PointerUp, s.onButton);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(s.rt.RunningTweens().size(), 2u);  // scale and colour ease back
    int frames = Settle(s.rt);
    EXPECT_LE(frames, static_cast<int>(kReleaseSeconds * 60) + 3);
    EXPECT_TRUE(s.button->GetLook().AtRest());
    EXPECT_TRUE(s.face->GetLook().AtRest());
    EXPECT_EQ(s.FaceDrawn().dest, atRest);
    EXPECT_FALSE(s.rt.NeedsFrame());
}

TEST(PressedLook, ARefusedPressShowsNothing) {
    struct Case {
        const char* what;
        bool gateOpen;
        bool interactable;
        bool panelOver;
    };
    for (const Case& c :
         {Case{"gate closed", false, true, false}, Case{"not interactable", true, false, false},
          Case{"a panel over it", true, true, true}}) {
        SCOPED_TRACE(c.what);
        MotionScene s;
        s.gateOpen = c.gateOpen;
        s.button->GetComponent<Button>()->interactable = c.interactable;
        if (c.panelOver) {
            GameObject& panel = s.rt.CreateObject("panel");
            panel.AddComponent<Widget>().fillScreen = true;
            panel.AddComponent<Panel>().hasBackground = true;
        }
        s.Push(InputEvent::Type::PointerDown, s.onButton);
        EXPECT_TRUE(s.button->GetLook().AtRest());
        EXPECT_TRUE(s.face->GetLook().AtRest());
        s.Push(InputEvent::Type::PointerMove, s.onButton + Vec2{5, 0});
        s.Push(InputEvent::Type::PointerUp, s.onButton);
        EXPECT_TRUE(s.rt.RunningTweens().empty());
        // The gate only decides the look: the listeners still hear the click and judge it.
        EXPECT_EQ(s.clicks, c.interactable && !c.panelOver ? 1 : 0);
    }
}

TEST(Tweens, APopComesBackExactlyToRestAndTheObjectsOwnValuesNeverMove) {
    MotionScene s;
    const Rect rest = std::get<DrawImage>(s.rt.LastDrawList().items[0]).dest;
    ASSERT_NE(s.rt.Animate(*s.tile, ScaleTween(1.0f, 1.2f, 0.2, Ease::Pulse)), 0u);
    EXPECT_TRUE(s.rt.NeedsFrame());
    float widest = 0;
    for (int i = 0; i < 6; ++i) {
        s.rt.RunOneFrame(kDt);
        widest = std::max(widest, std::get<DrawImage>(s.rt.LastDrawList().items[0]).dest.w);
        EXPECT_EQ(s.tile->LocalScale(), (Vec2{0.5f, 0.5f}));
    }
    EXPECT_GT(widest, rest.w * 1.1f);
    ASSERT_EQ(s.rt.RunningTweens().size(), 1u);
    EXPECT_EQ(s.rt.RunningTweens()[0].ownerPath, "tile");
    EXPECT_NEAR(s.rt.RunningTweens()[0].left, 0.1, 1e-6);
    Settle(s.rt);
    EXPECT_TRUE(s.rt.RunningTweens().empty());
    EXPECT_TRUE(s.tile->GetLook().AtRest());
    EXPECT_EQ(std::get<DrawImage>(s.rt.LastDrawList().items[0]).dest, rest);
    // Idle again: no frame is wanted, however long we wait.
    EXPECT_FALSE(s.rt.NeedsFrame());
}

// A back end may draw a moving item from a picture of it at rest: each item says how much the
// looks' scale tweens (its own or a parent's) scale it, never its own scale, and 1 at rest.
TEST(Tweens, ItemsSayHowMuchAScaleTweenScalesThemAndAreAtRestAfter) {
    MotionScene s;
    GameObject& letter = s.rt.CreateObject("letter", s.tile);
    letter.AddComponent<WorldText>("Q", 40).sortOrder = 2;
    s.rt.RunOneFrame(kDt);
    auto drawn = [&] {
        std::pair<DrawImage, DrawText> out;
        for (const auto& item : s.rt.LastDrawList().items) {
            if (const auto* d = std::get_if<DrawImage>(&item); d && d->image->name == "tile") {
                out.first = *d;
            } else if (const auto* t = std::get_if<DrawText>(&item); t && t->text == "Q") {
                out.second = *t;
            }
        }
        return out;
    };
    const auto [tileAtRest, letterAtRest] = drawn();
    EXPECT_EQ(tileAtRest.motion, 1.0f);
    EXPECT_EQ(letterAtRest.motion, 1.0f);
    ASSERT_NE(s.rt.Animate(*s.tile, ScaleTween(1.0f, 1.2f, 0.2, Ease::Pulse)), 0u);
    int moved = 0;
    while (s.rt.NeedsFrame()) {
        s.rt.RunOneFrame(kDt);
        const auto [tile, text] = drawn();
        moved += tile.motion != 1.0f ? 1 : 0;
        EXPECT_NEAR(tile.motion, tile.dest.w / tileAtRest.dest.w, 1e-4);
        EXPECT_EQ(text.motion, tile.motion);
        EXPECT_NEAR(text.fontPx, letterAtRest.fontPx * text.motion, 1e-3);
    }
    EXPECT_GE(moved, 8);
    EXPECT_EQ(drawn().first, tileAtRest);
    EXPECT_EQ(drawn().second, letterAtRest);
}

TEST(Tweens, DelayTakeOverAndFadesThroughAPanel) {
    Runtime rt;
    GameObject& panel = rt.CreateObject("panel");
    panel.AddComponent<Widget>().fillScreen = true;
    GameObject& label = rt.CreateObject("label", &panel);
    label.AddComponent<Widget>(Vec2{0, 0}, Vec2{300, 60});
    label.AddComponent<Text>("hello", 30);
    rt.RunOneFrame(kDt);
    // An appearing panel: its start value shows in the very frame it is asked for.
    rt.Animate(panel, AlphaTween(0.0f, 1.0f, 0.1));
    rt.RunOneFrame(kDt);
    EXPECT_LT(std::get<DrawText>(rt.LastDrawList().items[0]).color.a, 255 / 2);
    Settle(rt);
    EXPECT_EQ(std::get<DrawText>(rt.LastDrawList().items[0]).color.a, 255);

    // A waiting tween leaves the running one alone until it begins, then takes over.
    rt.Animate(label, ScaleTween(1.0f, 2.0f, 1.0, Ease::Linear));
    rt.Animate(label, ScaleTween(1.0f, 0.5f, 0.1, Ease::Linear).After(0.5));
    for (int i = 0; i < 24; ++i) {
        rt.RunOneFrame(kDt);
    }
    EXPECT_NEAR(label.GetLook().scale.x, 1.4f, 0.02f);
    EXPECT_EQ(rt.RunningTweens().size(), 2u);
    for (int i = 0; i < 9; ++i) {
        rt.RunOneFrame(kDt);
    }
    EXPECT_EQ(rt.RunningTweens().size(), 1u);
    Settle(rt);
    EXPECT_FLOAT_EQ(label.GetLook().scale.x, 0.5f);  // it ended where it was sent
}

TEST(Tweens, DroppedWithAHiddenOrDestroyedOwnerAndRefusedOnOne) {
    MotionScene s;
    GameObject& child = s.rt.CreateObject("child", s.tile);
    s.rt.Animate(*s.tile, AlphaTween(0.0f, 1.0f, 1.0));
    s.rt.Animate(child, ColorTween(std::array<float, 3>{0.5f, 0.5f, 0.5f}, {1, 1, 1}, 1.0));
    s.rt.Animate(*s.button, OffsetTween(Vec2{40, 0}, {0, 0}, 1.0));
    for (int i = 0; i < 10; ++i) {
        s.rt.RunOneFrame(kDt);
    }
    ASSERT_FALSE(s.tile->GetLook().AtRest());
    s.tile->SetActive(false);  // the child goes with it
    EXPECT_EQ(s.rt.RunningTweens().size(), 1u);
    EXPECT_TRUE(s.tile->GetLook().AtRest());
    EXPECT_TRUE(child.GetLook().AtRest());
    EXPECT_EQ(s.rt.Animate(child, AlphaTween(0.0f, 1.0f, 0.2)), 0u);
    s.tile->SetActive(true);  // shown again: at rest, nothing resumes
    s.rt.Destroy(*s.button);
    EXPECT_TRUE(s.rt.RunningTweens().empty());
    Settle(s.rt);
    EXPECT_TRUE(s.tile->GetLook().AtRest());
    EXPECT_FALSE(s.rt.NeedsFrame());
}

TEST(Tweens, ReduceMotionKeepsFadesAndColoursOnly) {
    MotionScene s;
    s.rt.SetReduceMotion(true);
    EXPECT_EQ(s.rt.Animate(*s.tile, ScaleTween(1.0f, 1.2f, 0.2, Ease::Pulse)), 0u);
    EXPECT_EQ(s.rt.Animate(*s.tile, OffsetTween(Vec2{0, 0}, {5, 0}, 0.2, Ease::Shake)), 0u);
    EXPECT_NE(s.rt.Animate(*s.tile, AlphaTween(0.0f, 1.0f, 0.2)), 0u);
    EXPECT_EQ(s.rt.RunningTweens().size(), 1u);
    // The pressed look keeps its darker face and loses its movement.
    s.Push(InputEvent::Type::PointerDown, s.onButton);
    EXPECT_EQ(s.button->GetLook().scale, (Vec2{1, 1}));
    EXPECT_FLOAT_EQ(s.face->GetLook().tint[0], kPressedShade);
    s.Push(InputEvent::Type::PointerUp, s.onButton);
    Settle(s.rt);
    EXPECT_TRUE(s.face->GetLook().AtRest());
    EXPECT_TRUE(s.tile->GetLook().AtRest());
}

TEST(SceneFade, TheLoadTakesEffectInItsFrameAndTheOldPictureFadesOverTheNewOne) {
    Runtime rt;
    auto box = MakeBoxImage("box", 100, 100, {255, 255, 255, 255});
    rt.RegisterScene("A", [box](Runtime& r) { r.CreateObject("a").AddComponent<Sprite>(box, 1); });
    rt.RegisterScene("B", [](Runtime& r) {
        GameObject& t = r.CreateObject("b");
        t.AddComponent<Widget>(Vec2{0, 0}, Vec2{300, 60});
        t.AddComponent<Text>("new", 30);
    });
    ASSERT_TRUE(rt.Boot("A"));
    rt.RunOneFrame(kDt);
    ASSERT_TRUE(rt.LoadScene("B"));
    rt.RunOneFrame(kDt);
    EXPECT_EQ(rt.CurrentSceneName(), "B");
    ASSERT_EQ(rt.LastDrawList().items.size(), 2u);  // the new text, then the old sprite over it
    EXPECT_EQ(std::get<DrawImage>(rt.LastDrawList().items[1]).color.a, 255);
    EXPECT_NEAR(rt.SceneFadeLeft(), rt.SceneFade(), 1e-9);
    // Loads in quick succession fade the last scene only: the pictures do not pile up.
    for (const char* name : {"A", "B"}) {
        rt.LoadScene(name);
        rt.RunOneFrame(kDt);
        EXPECT_EQ(rt.LastDrawList().items.size(), 2u) << name;
    }
    std::vector<int> alphas;
    while (rt.LastDrawList().items.size() == 2) {
        rt.RunOneFrame(kDt);
        if (rt.LastDrawList().items.size() == 2) {
            alphas.push_back(std::get<DrawImage>(rt.LastDrawList().items[1]).color.a);
        }
    }
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
    EXPECT_EQ(alphas.size(), static_cast<std::size_t>(rt.SceneFade() * 60) - 1);
    Settle(rt);
    EXPECT_FALSE(rt.NeedsFrame());

    // With the fade off, a hard cut.
    rt.SetSceneFade(0);
    rt.LoadScene("A");
    rt.RunOneFrame(kDt);
    EXPECT_EQ(rt.LastDrawList().items.size(), 1u);
}

}  // namespace
}  // namespace qm

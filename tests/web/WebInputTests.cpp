// The browser input mapping: coordinates, finger ids, the Ctrl + wheel pinch, and keys reaching
// the game's shortcuts.
#include <gtest/gtest.h>

#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"
#include "platform/web/WebInput.h"
#include "screens/KeyShortcuts.h"
#include "tests/support/KeyCases.h"

namespace qm {
namespace {

using Phase = WebInput::Phase;

// A runtime with browser input attached, on a phone of 390 x 844 CSS pixels at ratio 3, which
// makes 1170 x 2532 device pixels. The input is built from the runtime, so rt has to be declared
// first. One frame runs up front, so tests start from a viewport already in effect.
struct Rig {
    Runtime rt{750, 1334};
    WebInput in{rt};
    Rig() {
        in.SetViewport(390, 844, 3);
        rt.GetInput().SetMultiTouchEnabled(true);
        rt.RunOneFrame(1.0 / 60);
    }
    void Frame() { rt.RunOneFrame(1.0 / 60); }
};

TEST(WebInput, SafeAreaInsetsInCssPixelsMoveTheColumnClearOfThem) {
    Rig r;
    const Rect before = r.rt.Column();
    // A notch of 47 CSS pixels and a home bar of 34, at 3 device pixels each.
    r.in.SetViewport(390, 844, 3, {47, 0, 34, 0});
    r.Frame();
    const Rect col = r.rt.Column();
    EXPECT_EQ(r.rt.MainCamera().SafeArea(), (Margins{141, 0, 102, 0}));
    // y counts up from the bottom, so the home bar's 102 bounds the column's lower edge and the
    // notch's 141 its upper one, at 2391.
    EXPECT_GE(col.y, 102.0f);
    EXPECT_LE(col.y + col.h, 2532.0f - 141.0f);
    EXPECT_FLOAT_EQ(col.w, 1170.0f);  // still as wide as the phone
    EXPECT_NE(col.y, before.y);
    // The same insets again change nothing; none at all bring the column back.
    r.Frame();
    r.in.SetViewport(390, 844, 3, {47, 0, 34, 0});
    EXPECT_FALSE(r.rt.NeedsFrame());
    r.in.SetViewport(390, 844, 3);
    r.Frame();
    EXPECT_EQ(r.rt.Column(), before);
}

TEST(WebInput, CssPointsBecomeDevicePixelsFromTheBottomLeft) {
    Rig r;
    EXPECT_EQ(r.rt.ScreenWidth(), 1170);
    EXPECT_EQ(r.rt.ScreenHeight(), 2532);
    struct Case {
        float x, y;
        Vec2 want;
    } cases[] = {{0, 0, {0, 2532}}, {390, 844, {1170, 0}}, {100.5f, 200, {301.5f, 1932}}};
    // Both axes are scaled by 3 and y is flipped: (100.5, 200) gives x = 301.5 and y = 2532 - 600
    // = 1932.
    for (const auto& c : cases) {
        Vec2 p = r.in.ToScreen(c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.want.x);
        EXPECT_FLOAT_EQ(p.y, c.want.y);
    }
    r.in.Mouse(Phase::Down, 10, 20);
    r.Frame();
    EXPECT_TRUE(r.rt.GetInput().PointerDown());
    EXPECT_FLOAT_EQ(r.rt.GetInput().PointerPosition().y, 2532 - 60);
    // The pressed mouse is also listed as a touch, under the finger id kept for it.
    ASSERT_EQ(r.rt.GetInput().TouchCount(), 1);
    EXPECT_EQ(r.rt.GetInput().GetTouch(0).fingerId, kMouseFinger);
}

TEST(WebInput, BrowserTouchIdsBecomeSmallFingerIdsReusedAfterLift) {
    Rig r;
    r.in.Touch(Phase::Down, 917364, 100, 100);
    r.in.Touch(Phase::Down, 55, 200, 100);
    r.Frame();
    const Input& in = r.rt.GetInput();
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).fingerId, 0);
    EXPECT_EQ(in.GetTouch(1).fingerId, 1);
    r.in.Touch(Phase::Up, 917364, 100, 100);
    r.in.Touch(Phase::Move, 55, 210, 100);
    r.Frame();
    r.Frame();
    r.in.Touch(Phase::Down, 4, 50, 50);  // takes the freed id 0, not 2
    r.Frame();
    ASSERT_EQ(in.TouchCount(), 2);
    // The place in the list is not the finger id: the contact still held has moved up to place 0,
    // and the new one sits at place 1 with id 0.
    EXPECT_EQ(in.GetTouch(1).fingerId, 0);
    // A contact that began outside the canvas is ignored.
    r.in.Touch(Phase::Move, 999, 1, 1);
    r.in.Touch(Phase::Up, 999, 1, 1);
    r.Frame();
    EXPECT_EQ(in.TouchCount(), 2);
}

TEST(WebInput, CtrlWheelPinchesAroundThePointerPlainWheelDoesNothing) {
    Rig r;
    r.in.Wheel(195, 400, 120, false);
    r.Frame();
    EXPECT_EQ(r.rt.GetInput().TouchCount(), 0);
    EXPECT_EQ(r.rt.GetInput().Wheel().y, 0);

    struct Case {
        float deltaY;
        bool apart;
    } cases[] = {{-100, true}, {100, false}, {-3.5f, true}};  // the last: a trackpad pinch
    // One Ctrl + wheel event becomes two touches: a negative delta moves them apart, a positive
    // one together.
    for (const auto& c : cases) {
        r.in.Wheel(195, 400, c.deltaY, true);
        r.Frame();
        const Input& in = r.rt.GetInput();
        ASSERT_EQ(in.TouchCount(), 2) << c.deltaY;
        const Touch& a = in.GetTouch(0);
        const Touch& b = in.GetTouch(1);
        EXPECT_EQ(a.phase, TouchPhase::Moved);
        float now = (a.position - b.position).Length();
        // Position less delta is where each touch was before the move, so one frame is enough to
        // compare the gap before and after.
        float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
        EXPECT_EQ(now > before, c.apart) << c.deltaY;
        Vec2 mid = (a.position + b.position) * 0.5f;
        // The fingers stay centred on the pointer: 195 * 3 = 585 across, and 2532 - 400 * 3 = 1332
        // up.
        EXPECT_NEAR(mid.x, 585, 1e-3);
        EXPECT_NEAR(mid.y, 2532 - 1200, 1e-3);
        r.Frame();
    }
}

// Adds the key shortcuts and three buttons that count their clicks. The listeners keep pointers to
// the counters, so a KeyRig must stay where it was built.
struct KeyRig : Rig {
    int clickedA = 0, clickedB = 0, clickedBack = 0;
    GameObject& MakeButton(const char* name, GameObject* parent, Vec2 pos, int* counter) {
        GameObject& o = rt.CreateObject(name, parent);
        o.AddComponent<Widget>(pos, Vec2{80, 80});
        o.AddComponent<Image>(MakeBoxImage("b", 80, 80, {255, 255, 255, 255}));
        o.AddComponent<Button>().AddListener([counter] { ++*counter; });
        return o;
    }
    KeyRig() {
        // Installed before any button exists, so the shortcuts have to find their buttons later,
        // when a key arrives.
        InstallKeyShortcuts(rt);
        GameObject& bar = rt.CreateObject("optFrame");
        bar.AddComponent<Widget>(Vec2{0, 100}, Vec2{750, 100}, Vec2{0.5f, 0});
        MakeButton("letter_a", &bar, {-100, 0}, &clickedA);
        // Starts inactive, as a letter the bar does not offer; a test that wants it offered has to
        // activate it.
        MakeButton("letter_b", &bar, {100, 0}, &clickedB).SetActive(false);
        MakeButton("btnBack", nullptr, {-300, 600}, &clickedBack);
        Frame();
    }
    // `handled` is what Key must return: false means the key is left to the browser. The frames
    // run in either case, so a click that should not happen would still show in the counters.
    void Press(const char* key, unsigned mods = 0, bool handled = true) {
        EXPECT_EQ(in.Key(key, mods), handled) << key;
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
    }
};

TEST(WebInput, TypedLetterClicksTheOfferedOptionEscapeClicksBackBrowserKeysStay) {
    KeyRig r;
    r.Press("a");
    EXPECT_EQ(r.clickedA, 1);
    // A capital picks the same option as the small letter, here even without the Shift modifier.
    r.Press("A");
    EXPECT_EQ(r.clickedA, 2);
    r.Press("b");  // not offered: the key reaches the game, nothing is clicked
    EXPECT_EQ(r.clickedB, 0);
    r.Press("Escape");
    EXPECT_EQ(r.clickedBack, 1);
    r.Press("a", kModCtrl, false);  // the browser's shortcut, not a letter
    r.Press("F5", 0, false);
    EXPECT_EQ(r.clickedA, 2);
}

// Shows the option bar's letter when its tile is pressed, as a blank does.
class OpensBar : public Component {
  public:
    // The option is only pointed to, not owned, so it must outlive this component.
    explicit OpensBar(GameObject* option) : option_(option) {}
    void OnPress() override { option_->SetActive(true); }

  private:
    GameObject* option_;
};

TEST(WebInput, ALetterTypedWithATapPicksFromTheBarTheTapOpened) {
    KeyRig r;
    GameObject& tile = r.rt.CreateObject("letter_0_0");
    tile.AddComponent<Sprite>(MakeBoxImage("t", 100, 100, {255, 255, 255, 255}), 1).pressArea =
        true;
    tile.AddComponent<OpensBar>(r.rt.Find("optFrame/letter_b"));
    r.Frame();
    // Both arrive before the next frame: the tap at the screen's centre, where the tile is.
    r.in.Touch(Phase::Down, 7, 195, 422);
    r.in.Touch(Phase::Up, 7, 195, 422);
    // The bar's "b" is still inactive here, since no frame has run since the tap. Key accepts the
    // letter all the same, and it must not be matched against the bar until the tap has been
    // handled.
    EXPECT_TRUE(r.in.Key("b", 0));
    for (int i = 0; i < 5; ++i) {
        r.Frame();
    }
    // Exactly one click: the letter was neither dropped while the bar was closed nor used twice
    // over the five frames.
    EXPECT_EQ(r.clickedB, 1);
}

TEST(WebInput, KeysReachTheGameAsKeyPresses) {
    KeyRig r;
    EXPECT_TRUE(r.in.Key("q", kModShift));
    EXPECT_TRUE(r.in.Key("Enter", 0));
    r.Frame();
    const auto& keys = r.rt.GetInput().Keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].ch, U'q');
    // SamePress ignores the modifiers of typed characters, so the shared key table would not
    // notice a lost Shift; this line does.
    EXPECT_EQ(keys[0].modifiers, kModShift);
    EXPECT_EQ(keys[1].key, KeyCode::Enter);
}

// The browser's side of the one key table every front end's tests share.
TEST(WebInput, KeysGoThroughTheHostsKeyTable) {
    for (const test::KeyCase& c : test::KeyCases()) {
        if (!c.dom) {
            continue;
        }
        SCOPED_TRACE(c.what);
        // A new Rig for each row, so no press from an earlier row can be counted in Keys().
        Rig r;
        // Knows answers without a runtime and has to agree with what Key then does: both true for
        // "q", both false for "F5" or Ctrl with an arrow.
        EXPECT_EQ(WebInput::Knows(c.dom, c.domMods), c.expected.has_value());
        EXPECT_EQ(r.in.Key(c.dom, c.domMods), c.expected.has_value());
        r.Frame();
        const auto& keys = r.rt.GetInput().Keys();
        ASSERT_EQ(keys.size(), c.expected ? 1u : 0u);
        if (c.expected) {
            EXPECT_TRUE(test::SamePress(keys[0], *c.expected));
        }
    }
}

}  // namespace
}  // namespace qm

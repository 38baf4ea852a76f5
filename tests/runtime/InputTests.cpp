// Touch phases, movement, tap counts and the primary pointer, from back-end event sequences;
// input captured by an overlay.
#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"

namespace qm {
namespace {

// Feeds hand-made input events to a Runtime, frame by frame, and checks what its Input reports
// afterwards. A rig queues the events, runs one frame, and the test then reads touches, pointer
// and keys, so each check describes the frame just run. The capture tests use a larger rig with a
// world tile, a game button and an overlay, and count which of them reacts to a tap. Steps within
// a test depend on their order, because held fingers, tap counts and the current capture carry
// over from one frame to the next.
constexpr double kDt = 1.0 / 60.0;
using T = InputEvent::Type;

struct Rig {
    Runtime rt;
    // Must stay below rt, since members are initialised in declaration order and this binds to the
    // runtime's own Input. It is const, so a test that changes a setting goes through
    // rt.GetInput() instead.
    const Input& in = rt.GetInput();
    // Queues the whole list before running the frame, so the events compete within one frame. An
    // empty list just lets dt seconds pass, which is how the tests observe what happens when
    // nothing new arrives.
    void Frame(std::initializer_list<InputEvent> events, double dt = kDt) {
        for (const auto& e : events) {
            rt.PushEvent(e);
        }
        rt.RunOneFrame(dt);
    }
};

InputEvent Down(int id, Vec2 p) {
    return InputEvent::Finger(T::FingerDown, id, p);
}
InputEvent Move(int id, Vec2 p) {
    return InputEvent::Finger(T::FingerMove, id, p);
}
InputEvent Up(int id, Vec2 p) {
    return InputEvent::Finger(T::FingerUp, id, p);
}

TEST(Input, OneFingerGoesThroughBeganMovedStationaryEndedWithDeltas) {
    Rig r;
    r.Frame({Down(7, {100, 100})});
    ASSERT_EQ(r.in.TouchCount(), 1);
    EXPECT_EQ(r.in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(r.in.PointerDown());
    EXPECT_TRUE(r.in.PointerHeld());
    // Two moves in one frame: from (100, 100) the steps are (10, -5) and (20, -5), giving the (30,
    // -10) checked below. Keeping only the last step would give (20, -5).
    r.Frame({Move(7, {110, 95}), Move(7, {130, 90})});
    EXPECT_EQ(r.in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(r.in.GetTouch(0).deltaPosition, (Vec2{30, -10}));  // summed over the frame
    EXPECT_FALSE(r.in.PointerDown());
    EXPECT_EQ(r.in.PointerPosition(), (Vec2{130, 90}));
    r.Frame({});
    EXPECT_EQ(r.in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(r.in.GetTouch(0).deltaPosition, (Vec2{0, 0}));
    r.Frame({Up(7, {130, 90})});
    EXPECT_EQ(r.in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(r.in.PointerUp());
    // An ended touch is still listed in the frame of its release, so the game can read its last
    // phase. It disappears one frame later.
    r.Frame({});
    EXPECT_EQ(r.in.TouchCount(), 0);
    EXPECT_FALSE(r.in.PointerHeld());
}

// A game that looks at its input once per frame would miss a press that began and ended between
// two looks. The release is therefore held back, and the key queued behind it waits too.
TEST(Input, AReleaseInTheSameFrameAsItsPressWaitsForTheNextFrame) {
    Rig r;
    r.Frame({InputEvent::Pointer(T::PointerDown, {5, 5}), InputEvent::Pointer(T::PointerUp, {5, 5}),
             InputEvent::Char('q')});
    ASSERT_EQ(r.in.TouchCount(), 1);  // the mouse is touch 0
    EXPECT_EQ(r.in.GetTouch(0).fingerId, kMouseFinger);
    EXPECT_EQ(r.in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(r.in.PointerDown());
    EXPECT_FALSE(r.in.PointerUp());
    EXPECT_TRUE(r.in.Keys().empty());  // later events keep their order
    r.Frame({});
    EXPECT_EQ(r.in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(r.in.PointerUp());
    ASSERT_EQ(r.in.Keys().size(), 1u);
    EXPECT_EQ(r.in.Keys()[0].ch, U'q');
    // Still one key, not two: the 'q' of the previous frame has been dropped, so keys last a
    // single frame.
    r.Frame({InputEvent::Named(KeyCode::Escape)});
    ASSERT_EQ(r.in.Keys().size(), 1u);
    EXPECT_EQ(r.in.Keys()[0].key, KeyCode::Escape);
}

TEST(Input, TapCountsUpWithinTimeAndDistanceOnly) {
    struct Case {
        const char* what;
        double gap;   // seconds between the first release and the second press
        Vec2 second;  // where the second tap lands (first at 300, 300)
        int expected;
    };
    const Case cases[] = {
        {"quick and close", 0.1, {310, 305}, 2},
        {"just inside 0.3 s", 0.3, {300, 300}, 2},
        {"too slow", 0.4, {300, 300}, 1},
        {"too far", 0.1, {330, 300}, 1},  // 30 px > 20 reference px on a 1334-high screen
    };
    for (const auto& c : cases) {
        Rig r;
        r.Frame({Down(1, {300, 300})});
        r.Frame({Up(1, {300, 300})});
        // The gap is passed as this frame's dt, so the runtime's clock puts the second press that
        // long after the release. The second tap uses finger 2, which shows that counting goes by
        // time and place and not by finger id. In the first case it lands about 11 px away.
        r.Frame({Down(2, c.second)}, c.gap);
        EXPECT_EQ(r.in.GetTouch(0).tapCount, c.expected) << c.what;
    }
    // A third quick tap counts 3; a drag in between is no tap and starts over.
    Rig r;
    for (int i = 0; i < 3; ++i) {
        r.Frame({Down(1, {50, 50})});
        r.Frame({Up(1, {50, 50})});
    }
    // Read after the third release: the ended touch is still listed and carries its count.
    EXPECT_EQ(r.in.GetTouch(0).tapCount, 3);
    r.Frame({Down(1, {50, 50})});
    r.Frame({Move(1, {150, 50})});
    r.Frame({Up(1, {150, 50})});
    // Pressed one frame after the drag's release, far inside the time limit, so lateness cannot be
    // what resets the count to 1.
    r.Frame({Down(1, {50, 50})});
    EXPECT_EQ(r.in.GetTouch(0).tapCount, 1);
}

TEST(Input, TwoFingersNeedMultiTouchAndOnlyTheFirstDrivesThePointer) {
    Rig r;
    r.Frame({Down(1, {100, 100}), Down(2, {300, 100})});
    EXPECT_EQ(r.in.TouchCount(), 1);  // off by default: the second finger is ignored
    // Later events of an ignored finger must stay ignored too; they neither add a touch nor remove
    // finger 1.
    r.Frame({Move(2, {320, 100}), Up(2, {320, 100})});
    EXPECT_EQ(r.in.TouchCount(), 1);
    r.Frame({Up(1, {100, 100})});
    // Lets the ended touch drop out, so the multi-touch half starts with no contacts.
    r.Frame({});

    r.rt.GetInput().SetMultiTouchEnabled(true);
    r.Frame({Down(1, {100, 100}), Down(2, {300, 100})});
    ASSERT_EQ(r.in.TouchCount(), 2);
    r.Frame({Move(1, {90, 100}), Move(2, {310, 100})});
    EXPECT_EQ(r.in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(r.in.GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(r.in.GetTouch(0).deltaPosition, (Vec2{-10, 0}));
    EXPECT_EQ(r.in.GetTouch(1).deltaPosition, (Vec2{10, 0}));
    EXPECT_EQ(r.in.PointerPosition(), (Vec2{90, 100}));
    // Lifting the first finger releases the pointer; the second stays as touch 0 next frame.
    r.Frame({Up(1, {90, 100}), Move(2, {330, 100})});
    EXPECT_TRUE(r.in.PointerUp());
    // A cancelled contact is listed for its last frame like an ended one. The pointer reports no
    // second release, because finger 2 did not take over as primary when finger 1 lifted.
    r.Frame({InputEvent::Finger(T::FingerCancel, 2, {330, 100})});
    ASSERT_EQ(r.in.TouchCount(), 1);
    EXPECT_EQ(r.in.GetTouch(0).fingerId, 2);
    EXPECT_EQ(r.in.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(r.in.PointerUp());
}

TEST(Input, AWheelStepIsAOneFramePinchAroundThePointer) {
    Rig r;
    r.Frame(
        {InputEvent::Pointer(T::PointerMove, {400, 600}), InputEvent::WheelAt({400, 600}, {0, 1})});
    ASSERT_EQ(r.in.TouchCount(), 2);
    const Touch& a = r.in.GetTouch(0);
    const Touch& b = r.in.GetTouch(1);
    EXPECT_EQ(a.phase, TouchPhase::Moved);
    EXPECT_EQ(b.phase, TouchPhase::Moved);
    // Subtracting each touch's delta gives where it stood before the step. One wheel step up makes
    // the distance between the two touches 1.1 times as large.
    float now = (a.position - b.position).Length();
    float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
    EXPECT_NEAR(now / before, 1.1f, 1e-4);  // fingers spread: zoom in
    // The pair is centred on the wheel's position, x = 400, so a zoom keeps that point in place.
    EXPECT_NEAR((a.position.x + b.position.x) * 0.5f, 400, 1e-3);
    EXPECT_FALSE(r.in.PointerDown());
    r.Frame({});
    EXPECT_EQ(r.in.TouchCount(), 0);
}

// Counts the presses that reach a world object.
struct PressCounter : Component {
    // Borrowed from the rig, which must outlive any press delivered to this component.
    int* count;
    explicit PressCounter(int* c) : count(c) {}
    void OnPress() override { ++*count; }
};

// A button and a press area of the game, and an overlay (hidden) with its own button.
struct CaptureRig : Rig {
    int worldPresses = 0, gameClicks = 0, overlayClicks = 0;
    GameObject* overlay = nullptr;
    Vec2 gameButtonAt{100, 100}, worldAt{375, 667}, overlayButtonAt{375, 1000};
    CaptureRig() {
        // Without this a second finger would be ignored anyway, and the two-finger checks could
        // not tell capture from the default.
        rt.GetInput().SetMultiTouchEnabled(true);
        GameObject& tile = rt.CreateObject("tile");
        tile.AddComponent<Sprite>(MakeBoxImage("tile", 200, 200, {200, 200, 200, 255})).pressArea =
            true;
        tile.AddComponent<PressCounter>(&worldPresses);
        GameObject& game = rt.CreateObject("gameButton");
        game.AddComponent<Widget>(gameButtonAt, Vec2{100, 100}, Vec2{0, 0});
        game.AddComponent<Image>();
        // The listeners hold this rig's address, so a rig must not be copied or moved once built.
        game.AddComponent<Button>().AddListener([this] { ++gameClicks; });
        overlay = &rt.CreateObject("overlay");
        overlay->AddComponent<Widget>().fillScreen = true;
        overlay->AddComponent<Panel>().hasBackground = true;
        GameObject& ok = rt.CreateObject("ok", overlay);
        ok.AddComponent<Widget>(overlayButtonAt, Vec2{200, 100}, Vec2{0, 0});
        ok.AddComponent<Image>();
        ok.AddComponent<Button>().AddListener([this] { ++overlayClicks; });
        // Registered once, here. Hiding the overlay suspends the capture without removing it, so
        // the tests switch it on and off with SetActive alone.
        rt.CaptureInput(*overlay);
        overlay->SetActive(false);
        Frame({});
    }
    // Press and release go in separate frames, so each is handled in its own frame.
    void Tap(Vec2 p) {
        Frame({InputEvent::Pointer(T::PointerDown, p)});
        Frame({InputEvent::Pointer(T::PointerUp, p)});
    }
};

TEST(InputCapture, WhileTheOverlayShowsTheGameSeesNothingAndOnlyItsButtonsArePressed) {
    CaptureRig r;
    // Baseline: both targets respond while the overlay is hidden, so the unchanged counts further
    // down mean the capture stopped the taps.
    r.Tap(r.gameButtonAt);
    r.Tap(r.worldAt);
    ASSERT_EQ(r.gameClicks, 1);
    ASSERT_EQ(r.worldPresses, 1);

    r.overlay->SetActive(true);
    EXPECT_EQ(r.rt.InputCapturer(), r.overlay);
    EXPECT_EQ(r.rt.WidgetAt(r.worldAt), r.overlay) << "every point is covered";
    r.Tap(r.gameButtonAt);
    r.Tap(r.worldAt);
    r.Tap(r.overlayButtonAt);
    EXPECT_EQ(r.gameClicks, 1);
    EXPECT_EQ(r.worldPresses, 1);
    EXPECT_EQ(r.overlayClicks, 1);

    // Contacts, the pointer, the wheel's pinch and keys: none of it reaches the game.
    r.Frame({Down(1, {300, 600}), Down(2, {500, 600}), InputEvent::Char('e')});
    EXPECT_EQ(r.in.TouchCount(), 0);
    EXPECT_FALSE(r.in.PointerDown());
    EXPECT_FALSE(r.in.PointerHeld());
    EXPECT_TRUE(r.in.Keys().empty());
    r.Frame({Move(1, {250, 600}), Move(2, {550, 600})});
    EXPECT_EQ(r.in.TouchCount(), 0);
    r.Frame({Up(1, {250, 600}), Up(2, {550, 600})});
    EXPECT_FALSE(r.in.PointerUp());
    r.Frame({InputEvent::WheelAt({375, 667}, {0, 2}, kModCtrl)});
    EXPECT_EQ(r.in.TouchCount(), 0);
    EXPECT_EQ(r.in.Wheel(), (Vec2{0, 0}));

    // Gone: the game's input and presses are back at once.
    r.overlay->SetActive(false);
    r.Frame({InputEvent::WheelAt({375, 667}, {0, 1}, kModCtrl), InputEvent::Char('e')});
    EXPECT_EQ(r.in.TouchCount(), 2);
    EXPECT_EQ(r.in.Keys().size(), 1u);
    r.Tap(r.gameButtonAt);
    r.Tap(r.worldAt);
    EXPECT_EQ(r.gameClicks, 2);
    EXPECT_EQ(r.worldPresses, 2);
}

TEST(InputCapture, ContactsHeldAcrossItsEdgesStayWithTheSideTheyBeganOn) {
    CaptureRig r;
    // Held when the overlay comes: the game sees it let go, and never sees it again.
    r.Frame({Down(1, {300, 300})});
    ASSERT_TRUE(r.in.PointerHeld());
    r.overlay->SetActive(true);
    // The finger is still down; the overlay's appearance alone makes the pointer report a release,
    // so the game is not left with a held press. Unlike an ordinary release, no ended touch is
    // listed.
    r.Frame({});
    EXPECT_TRUE(r.in.PointerUp());
    EXPECT_FALSE(r.in.PointerHeld());
    EXPECT_EQ(r.in.TouchCount(), 0);
    r.Frame({Move(1, {320, 300})});
    EXPECT_FALSE(r.in.PointerUp());
    EXPECT_EQ(r.in.TouchCount(), 0);
    // The real release must not surface as a second PointerUp.
    r.Frame({Up(1, {320, 300})});
    EXPECT_FALSE(r.in.PointerUp());

    // Began on the overlay, held after it went: still hidden until it ends, and its tap does not
    // count towards a double tap of the game.
    r.Frame({Down(1, {300, 300})});
    r.overlay->SetActive(false);
    r.Frame({Move(1, {310, 300})});
    // Finger 2 is listed as touch 0 although finger 1 went down earlier, because finger 1 stays
    // hidden. It still holds the primary role, though, so finger 2 does not drive the pointer.
    r.Frame({Down(2, {600, 300}), Move(1, {320, 300})});
    ASSERT_EQ(r.in.TouchCount(), 1);
    EXPECT_EQ(r.in.GetTouch(0).fingerId, 2);
    EXPECT_FALSE(r.in.PointerDown()) << "finger 2 is not the primary contact";
    r.Frame({Up(1, {300, 300}), Up(2, {600, 300})});
    r.Frame({});
    // Lands exactly where finger 1 lifted two frames earlier. Had that hidden tap counted, this
    // would be tap 2.
    r.Frame({Down(3, {300, 300})});
    ASSERT_EQ(r.in.TouchCount(), 1);
    EXPECT_EQ(r.in.GetTouch(0).tapCount, 1);
    EXPECT_TRUE(r.in.PointerDown());
}

TEST(InputCapture, TheLatestActiveCaptureWinsAndADestroyedOneLetsGo) {
    CaptureRig r;
    GameObject& second = r.rt.CreateObject("second");
    second.AddComponent<Widget>().fillScreen = true;
    r.rt.CaptureInput(second);
    // The overlay is shown after the second capture was registered, yet the second still wins:
    // order follows the CaptureInput calls, not when an object became active.
    r.overlay->SetActive(true);
    EXPECT_EQ(r.rt.InputCapturer(), &second);
    r.Tap(r.overlayButtonAt);
    EXPECT_EQ(r.overlayClicks, 0) << "the first overlay's button is beneath the second";
    r.rt.Destroy(second);
    // The capture falls back to the overlay as soon as the other is destroyed, before another
    // frame runs.
    EXPECT_EQ(r.rt.InputCapturer(), r.overlay);
    r.Frame({});
    r.Tap(r.overlayButtonAt);
    EXPECT_EQ(r.overlayClicks, 1);
    // Let go while still shown: it is only a widget on top again.
    r.rt.ReleaseInput(*r.overlay);
    EXPECT_EQ(r.rt.InputCapturer(), nullptr);
    r.Frame({Down(4, {5, 5})});
    EXPECT_EQ(r.in.TouchCount(), 1);
    r.Frame({Up(4, {5, 5})});
    EXPECT_EQ(r.gameClicks, 0);
}

TEST(Input, ResizeAndQuitReachTheRuntime) {
    Rig r;
    r.Frame({InputEvent::ResizeTo(1080, 1920), InputEvent::QuitNow()});
    EXPECT_EQ(r.rt.ScreenWidth(), 1080);
    // The scale follows the new height: 1920 / 1334 is about 1.439.
    EXPECT_FLOAT_EQ(r.rt.UiScale(), 1920.0f / 1334.0f);
    EXPECT_TRUE(r.rt.QuitRequested());
}

}  // namespace
}  // namespace qm

// Touch phases, movement, tap counts and the primary pointer, from back-end event sequences.
#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"

namespace qm {
namespace {

constexpr double kDt = 1.0 / 60.0;
using T = InputEvent::Type;

struct Rig {
    Runtime rt;
    const Input& in = rt.GetInput();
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
    r.Frame({});
    EXPECT_EQ(r.in.TouchCount(), 0);
    EXPECT_FALSE(r.in.PointerHeld());
}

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
        r.Frame({Down(2, c.second)}, c.gap);
        EXPECT_EQ(r.in.GetTouch(0).tapCount, c.expected) << c.what;
    }
    // A third quick tap counts 3; a drag in between is no tap and starts over.
    Rig r;
    for (int i = 0; i < 3; ++i) {
        r.Frame({Down(1, {50, 50})});
        r.Frame({Up(1, {50, 50})});
    }
    EXPECT_EQ(r.in.GetTouch(0).tapCount, 3);
    r.Frame({Down(1, {50, 50})});
    r.Frame({Move(1, {150, 50})});
    r.Frame({Up(1, {150, 50})});
    r.Frame({Down(1, {50, 50})});
    EXPECT_EQ(r.in.GetTouch(0).tapCount, 1);
}

TEST(Input, TwoFingersNeedMultiTouchAndOnlyTheFirstDrivesThePointer) {
    Rig r;
    r.Frame({Down(1, {100, 100}), Down(2, {300, 100})});
    EXPECT_EQ(r.in.TouchCount(), 1);  // off by default: the second finger is ignored
    r.Frame({Move(2, {320, 100}), Up(2, {320, 100})});
    EXPECT_EQ(r.in.TouchCount(), 1);
    r.Frame({Up(1, {100, 100})});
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
    float now = (a.position - b.position).Length();
    float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
    EXPECT_NEAR(now / before, 1.1f, 1e-4);  // fingers spread: zoom in
    EXPECT_NEAR((a.position.x + b.position.x) * 0.5f, 400, 1e-3);
    EXPECT_FALSE(r.in.PointerDown());
    r.Frame({});
    EXPECT_EQ(r.in.TouchCount(), 0);
}

TEST(Input, ResizeAndQuitReachTheRuntime) {
    Rig r;
    r.Frame({InputEvent::ResizeTo(1080, 1920), InputEvent::QuitNow()});
    EXPECT_EQ(r.rt.ScreenWidth(), 1080);
    EXPECT_FLOAT_EQ(r.rt.UiScale(), 1920.0f / 1334.0f);
    EXPECT_TRUE(r.rt.QuitRequested());
}

}  // namespace
}  // namespace qm

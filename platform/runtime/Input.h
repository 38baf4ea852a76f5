// Back-end input events and the per-frame input state the game reads (touches, pointer, keys).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/Math.h"

namespace qm {

// Named keys; their names on each back end are in the host's key table (platform/host/KeyTable).
enum class KeyCode { Char, Escape, Backspace, Enter, Delete, Tab, Left, Right, Up, Down };

enum Modifier : unsigned { kModShift = 1, kModCtrl = 2, kModAlt = 4, kModMeta = 8 };

// What a back end feeds into the runtime's queue. Positions are screen pixels, bottom-left, y up.
struct InputEvent {
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,  // the mouse (primary button)
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,  // touch screens, by finger id
        Key,
        Wheel,
        Resize,
        Quit
    };
    Type type = Type::PointerMove;
    int finger = 0;
    Vec2 pos;
    KeyCode key = KeyCode::Char;
    char32_t ch = 0;            // Key with KeyCode::Char
    Vec2 wheel;                 // Wheel: steps, y positive away from the user
    unsigned modifiers = 0;     // Wheel and Key
    int width = 0, height = 0;  // Resize
    Margins insets;             // Resize: the safe-area insets, screen pixels

    static InputEvent Pointer(Type t, Vec2 p) {
        InputEvent e;
        e.type = t;
        e.pos = p;
        return e;
    }
    static InputEvent Finger(Type t, int id, Vec2 p) {
        InputEvent e;
        e.type = t;
        e.finger = id;
        e.pos = p;
        return e;
    }
    static InputEvent Char(char32_t c) {
        InputEvent e;
        e.type = Type::Key;
        e.ch = c;
        return e;
    }
    static InputEvent Named(KeyCode k) {
        InputEvent e;
        e.type = Type::Key;
        e.key = k;
        return e;
    }
    static InputEvent WheelAt(Vec2 p, Vec2 steps, unsigned mods = 0) {
        InputEvent e;
        e.type = Type::Wheel;
        e.pos = p;
        e.wheel = steps;
        e.modifiers = mods;
        return e;
    }
    static InputEvent ResizeTo(int w, int h, Margins safeArea = {}) {
        InputEvent e;
        e.type = Type::Resize;
        e.width = w;
        e.height = h;
        e.insets = safeArea;
        return e;
    }
    static InputEvent QuitNow() {
        InputEvent e;
        e.type = Type::Quit;
        return e;
    }
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;  // the mouse is kMouseFinger
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 deltaPosition;  // movement since the previous frame
    int tapCount = 1;
};

struct KeyPress {
    KeyCode key = KeyCode::Char;
    char32_t ch = 0;
    unsigned modifiers = 0;
};

inline constexpr int kMouseFinger = -1;
// The two fingers a wheel step pinches with, for one frame.
inline constexpr int kWheelFingerA = -2;
inline constexpr int kWheelFingerB = -3;

// The input of the current frame. Taps within 0.3 s and 20 reference pixels of the previous tap
// count up. The mouse is the primary pointer and touch 0; otherwise the first finger down is.
// With multi-touch off (the default) fingers beyond the first are ignored. A wheel step with no
// contact held shows as a one-frame two-finger pinch around the pointer (10 % per step).
//
// While the input is captured (an advert over the game, see Runtime::CaptureInput) the game reads
// none of it: no contacts, the pointer up, no wheel, no keys. A contact that began under the
// capture stays hidden until it ends, even after the capture is over, and a primary contact the
// game saw go down reads as released in the first captured frame, so nothing is left held.
class Input {
  public:
    int TouchCount() const {
        return static_cast<int>(anyHidden_ ? shown_.size() : touches_.size());
    }
    const Touch& GetTouch(int i) const {
        return (anyHidden_ ? shown_ : touches_)[static_cast<std::size_t>(i)];
    }

    bool PointerDown() const { return pointerDown_ && !primaryHidden_; }  // went down this frame
    bool PointerUp() const {                                              // went up this frame
        return (pointerUp_ && !primaryHidden_) || releasedByCapture_;
    }
    bool PointerHeld() const { return pointerHeld_ && !primaryHidden_; }
    Vec2 PointerPosition() const { return pointer_; }

    bool MultiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }

    // Keys and letters typed this frame, in order.
    const std::vector<KeyPress>& Keys() const { return keys_; }
    // Wheel steps this frame.
    Vec2 Wheel() const { return wheel_; }

    // Where the primary contact went down (with PointerDown) and came up (with PointerUp) this
    // frame, and whether that end was a cancel.
    Vec2 PressPosition() const { return pressPos_; }
    Vec2 ReleasePosition() const { return releasePos_; }
    bool ReleaseCanceled() const { return releaseCanceled_; }

    // The primary contact's own press and release this frame, captured or not (the runtime's
    // press dispatch sends captured ones to the capturing widgets only), and whether any
    // contact is held at all.
    bool PrimaryWentDown() const { return pointerDown_; }
    bool PrimaryWentUp() const { return pointerUp_; }
    bool AnyContact() const { return !touches_.empty(); }
    bool Captured() const { return captured_; }

    // --- fed by the runtime once a frame: BeginFrame, SetCaptured, Apply for each queued
    // event, EndFrame ---
    // Contacts that ended last frame go, the rest stand still; keys and wheel steps clear.
    void BeginFrame();
    // Whether this frame's input is captured; keys and wheel steps applied under a capture are
    // dropped.
    void SetCaptured(bool on);
    // Applies a pointer, finger, key or wheel event at game time `time` (seconds); other kinds
    // are left to the caller. False when the event must wait for the next frame: the release of
    // a contact that began in this frame, or a contact pressed again before its end was seen.
    bool Apply(const InputEvent& e, double time, float uiScale);
    // The wheel's pinch (sized by uiScale) and every touch's movement since the last frame.
    void EndFrame(float uiScale);

  private:
    int Find(int fingerId) const;
    bool Ignored(int fingerId) const;

    std::vector<Touch> touches_;
    std::vector<Vec2> beganAt_;  // where each touch began (tap detection), parallel to touches_
    std::vector<Vec2> prevPos_;  // position at the end of the previous frame, parallel too
    std::vector<char> hidden_;   // began under a capture, or held when one began; parallel
    std::vector<Touch> shown_;   // the touches not hidden, when some are
    std::vector<int> ignored_;   // fingers dropped while multi-touch is off
    std::vector<KeyPress> keys_;
    Vec2 pointer_;
    Vec2 pressPos_, releasePos_;
    bool releaseCanceled_ = false;
    Vec2 wheel_;
    bool pointerDown_ = false;
    bool pointerUp_ = false;
    bool pointerHeld_ = false;
    bool multiTouch_ = false;
    int primaryFinger_ = 0;
    bool hasPrimary_ = false;
    bool captured_ = false;
    bool anyHidden_ = false;
    bool primaryHidden_ = false;      // the primary contact is hidden from the game
    bool releasedByCapture_ = false;  // this frame's capture took a held primary away
    // the last completed tap
    bool lastTapValid_ = false;
    Vec2 lastTapPos_;
    double lastTapTime_ = 0;
    int lastTapCount_ = 0;
};

}  // namespace qm

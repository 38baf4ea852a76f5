// Turning a frame's queued back-end events into touch phases, movement, tap counts, the pointer
// and keys.
#include "platform/runtime/Input.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
// Keeps the list of contacts and one pointer that follows the primary contact. A frame runs
// BeginFrame, then Apply for its events, then EndFrame, which works out the movement and the
// touches left to show when some are hidden. touches_, beganAt_, prevPos_ and hidden_ share one
// index per contact, so an entry must be added to or erased from all four together. When Apply
// returns false the event was not taken and must be offered again in a later frame.
constexpr double kTapSeconds = 0.3;
constexpr double kTimeSlack = 1e-6;  // game time is a sum of frame steps
constexpr float kTapRefPixels = 20.0f;
}  // namespace

int Input::Find(int fingerId) const {
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        if (touches_[i].fingerId == fingerId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Input::Ignored(int fingerId) const {
    return std::find(ignored_.begin(), ignored_.end(), fingerId) != ignored_.end();
}

void Input::BeginFrame() {
    // Contacts that ended last frame go; the rest stand still until an event moves them.
    for (std::size_t i = 0; i < touches_.size();) {
        auto ph = touches_[i].phase;
        // An ended contact stays listed for the rest of its frame so that its end can be seen, and
        // goes here. The wheel's made-up fingers go whatever their phase. After an erase the next
        // entry sits at i, so i does not advance.
        if (ph == TouchPhase::Ended || ph == TouchPhase::Canceled ||
            touches_[i].fingerId <= kWheelFingerA) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            beganAt_.erase(beganAt_.begin() + static_cast<std::ptrdiff_t>(i));
            prevPos_.erase(prevPos_.begin() + static_cast<std::ptrdiff_t>(i));
            hidden_.erase(hidden_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        touches_[i].phase = TouchPhase::Stationary;
        touches_[i].deltaPosition = {};
        // The position at the frame's start, which the Moved test and EndFrame's deltas are
        // measured from.
        prevPos_[i] = touches_[i].position;
        ++i;
    }
    // These flags mark events of a single frame; pointerHeld_ is left alone because it lasts until
    // the release.
    pointerDown_ = false;
    pointerUp_ = false;
    releasedByCapture_ = false;
    keys_.clear();
    wheel_ = {};
}

void Input::SetCaptured(bool on) {
    // Only the change to captured hides contacts. Ending the capture does not show them again: a
    // hidden contact stays hidden until it is erased.
    if (on && !captured_) {
        // What the game saw held is taken from it: hidden until it ends, the primary released.
        std::fill(hidden_.begin(), hidden_.end(), 1);
        if (hasPrimary_ && !primaryHidden_) {
            primaryHidden_ = true;
            releasedByCapture_ = true;
        }
        // A tap from before the capture cannot be the first half of a double tap after it.
        lastTapValid_ = false;
    }
    captured_ = on;
}

bool Input::Apply(const InputEvent& e, double time, float uiScale) {
    using T = InputEvent::Type;
    bool isMouse = e.type == T::PointerDown || e.type == T::PointerMove || e.type == T::PointerUp;
    // The mouse gets one fixed id, so it shares the finger code below.
    int id = isMouse ? kMouseFinger : e.finger;
    // At a UI scale of 1.5 the radius is 30 pixels.
    float tapRadius = kTapRefPixels * uiScale;
    switch (e.type) {
        case T::PointerDown:
        case T::FingerDown: {
            int idx = Find(id);
            if (idx >= 0) {
                auto ph = touches_[static_cast<std::size_t>(idx)].phase;
                // Same contact again before its end was seen: wait for the next frame.
                return !(ph == TouchPhase::Ended || ph == TouchPhase::Canceled);
            }
            // With multi-touch off, a new finger is refused while any contact is listed. Its id is
            // remembered so that its release can be dropped as well.
            if (!multiTouch_ && !touches_.empty()) {
                ignored_.push_back(id);
                return true;
            }
            Touch t;
            t.fingerId = id;
            t.phase = TouchPhase::Began;
            t.position = e.pos;
            t.tapCount = 1;
            // The time runs from the last tap's release to this press, the distance from where
            // that tap began. A press 0.2 seconds later and close by gets count 2, the next such
            // one 3.
            if (lastTapValid_ && time - lastTapTime_ <= kTapSeconds + kTimeSlack &&
                (e.pos - lastTapPos_).Length() <= tapRadius) {
                t.tapCount = lastTapCount_ + 1;
            }
            touches_.push_back(t);
            beganAt_.push_back(e.pos);
            prevPos_.push_back(e.pos);
            hidden_.push_back(captured_ ? 1 : 0);
            // Only a press made while there is no primary moves the pointer to that contact. When
            // the primary lifts, a finger still down is not promoted.
            if (!hasPrimary_) {
                hasPrimary_ = true;
                primaryHidden_ = captured_;
                primaryFinger_ = id;
                pointerDown_ = true;
                pointerHeld_ = true;
                pointer_ = e.pos;
                pressPos_ = e.pos;
            }
            return true;
        }
        case T::PointerMove:
        case T::FingerMove: {
            int idx = Find(id);
            if (idx < 0) {
                if (isMouse && !hasPrimary_) {
                    pointer_ = e.pos;  // hover
                }
                return true;
            }
            Touch& t = touches_[static_cast<std::size_t>(idx)];
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                return true;
            }
            t.position = e.pos;
            // A contact keeps Began for its whole first frame even if it moves; that movement
            // shows in its position but not in deltaPosition.
            if (t.phase != TouchPhase::Began) {
                // The comparison is with the frame's start, so moving away and back within one
                // frame counts as Stationary.
                t.phase = t.position == prevPos_[static_cast<std::size_t>(idx)]
                              ? TouchPhase::Stationary
                              : TouchPhase::Moved;
            }
            if (hasPrimary_ && primaryFinger_ == id) {
                pointer_ = e.pos;
            }
            return true;
        }
        case T::PointerUp:
        case T::FingerUp:
        case T::FingerCancel: {
            if (Ignored(id)) {
                std::erase(ignored_, id);
                return true;
            }
            int idx = Find(id);
            if (idx < 0) {
                return true;
            }
            auto ui = static_cast<std::size_t>(idx);
            Touch& t = touches_[ui];
            // The next BeginFrame turns Began into Stationary, and the release is then accepted
            // when offered again.
            if (t.phase == TouchPhase::Began) {
                return false;  // every press is seen down for one frame first
            }
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                return true;
            }
            bool cancel = e.type == T::FingerCancel;
            t.position = e.pos;
            t.phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
            // A tap is judged by distance alone, however long it was held. A cancelled, hidden or
            // dragged contact breaks the chain of taps.
            if (!cancel && !hidden_[ui] && (e.pos - beganAt_[ui]).Length() <= tapRadius) {
                lastTapValid_ = true;
                lastTapPos_ = beganAt_[ui];
                lastTapTime_ = time;
                lastTapCount_ = t.tapCount;
            } else {
                lastTapValid_ = false;
            }
            if (hasPrimary_ && primaryFinger_ == id) {
                hasPrimary_ = false;
                pointerUp_ = true;
                pointerHeld_ = false;
                pointer_ = e.pos;
                releaseCanceled_ = cancel;
                releasePos_ = e.pos;
            }
            return true;
        }
        case T::Key:
            // Under a capture keys and wheel steps are dropped, yet still reported as taken so
            // that they do not come back later.
            if (!captured_) {
                keys_.push_back({e.key, e.ch, e.modifiers});
            }
            return true;
        case T::Wheel:
            if (!captured_) {
                wheel_ = wheel_ + e.wheel;
            }
            return true;
        case T::Resize:
        case T::Quit:
            return true;
    }
    return true;
}

void Input::EndFrame(float uiScale) {
    // The wheel pinches: two fingers around the pointer move apart (wheel away from the user) or
    // together for this one frame, so the game's two-finger zoom works on the desktop.
    if (wheel_.y != 0 && touches_.empty()) {
        float base = 200.0f * uiScale;
        // At UI scale 1 one step away widens the gap from 200 to 220 pixels, so each finger moves
        // 10. Being a power, one step back undoes one step forward as a ratio.
        float now = base * std::pow(1.1f, wheel_.y);
        Vec2 c = pointer_;
        Vec2 half{now * 0.5f, 0}, before{base * 0.5f, 0};
        for (int side = 0; side < 2; ++side) {
            Touch t;
            t.fingerId = side == 0 ? kWheelFingerA : kWheelFingerB;
            t.phase = TouchPhase::Moved;
            t.position = side == 0 ? c - half : c + half;
            Vec2 prev = side == 0 ? c - before : c + before;
            touches_.push_back(t);
            // The earlier spot is stored as the previous position, so the loop below gives these
            // new contacts a movement at once.
            beganAt_.push_back(prev);
            prevPos_.push_back(prev);
            hidden_.push_back(0);
        }
    }
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        touches_[i].deltaPosition =
            touches_[i].phase == TouchPhase::Began ? Vec2{} : touches_[i].position - prevPos_[i];
    }
    // shown_ is empty both when nothing is hidden and when everything is; anyHidden_ tells the two
    // apart.
    anyHidden_ = std::find(hidden_.begin(), hidden_.end(), 1) != hidden_.end();
    shown_.clear();
    if (anyHidden_) {
        for (std::size_t i = 0; i < touches_.size(); ++i) {
            if (!hidden_[i]) {
                shown_.push_back(touches_[i]);
            }
        }
    }
}

}  // namespace qm

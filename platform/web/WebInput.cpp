// The browser's events as runtime input: coordinates, finger ids, the wheel pinch and keys.
#include "platform/web/WebInput.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/host/KeyTable.h"

namespace qm {

// Browser events are scaled from CSS pixels to screen pixels and queued on the runtime with
// PushEvent. SetViewport has to come before the pointer calls, because ToScreen reads the ratio
// and height it stores. Touches also pass through a map that lives from Down to Up or Cancel,
// while keys go through a table lookup that may refuse them.
void WebInput::SetViewport(float cssWidth, float cssHeight, float pixelRatio, Margins cssInsets) {
    cssW_ = cssWidth;
    cssH_ = cssHeight;
    ratio_ = pixelRatio > 0 && std::isfinite(pixelRatio) ? pixelRatio : 1.0f;
    // At least one pixel each way, even for a collapsed canvas; 375 CSS pixels at ratio 2 give
    // 750.
    int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio_)));
    int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio_)));
    Margins insets{cssInsets.top * ratio_, cssInsets.right * ratio_, cssInsets.bottom * ratio_,
                   cssInsets.left * ratio_};
    // The stored size starts at 0 and w is at least 1, so the first call gets through.
    if (w != width_ || h != height_ || !(insets == insets_)) {
        width_ = w;
        height_ = h;
        insets_ = insets;
        rt_.PushEvent(InputEvent::ResizeTo(w, h, insets));
    }
}

Vec2 WebInput::ToScreen(float cssX, float cssY) const {
    // With height 1334 and ratio 2, CSS y 100 becomes 1334 - 200 = 1134.
    return {cssX * ratio_, static_cast<float>(height_) - cssY * ratio_};
}

void WebInput::Mouse(Phase phase, float cssX, float cssY) {
    using T = InputEvent::Type;
    // Cancel ends up as PointerUp too, so a cancelled press is still released.
    T type = phase == Phase::Down   ? T::PointerDown
             : phase == Phase::Move ? T::PointerMove
                                    : T::PointerUp;
    rt_.PushEvent(InputEvent::Pointer(type, ToScreen(cssX, cssY)));
}

int WebInput::FingerFor(long touchId, bool allocate) {
    if (auto it = fingers_.find(touchId); it != fingers_.end()) {
        return it->second;
    }
    if (!allocate) {
        // No finger has a negative id, so Touch can tell this from a real one.
        return -2;
    }
    // The lowest free id, so the first finger down is finger 0 like on a phone's own runtime.
    int id = 0;
    // With 0 and 2 held, 0 is taken and the break leaves id at 1.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [browserId, finger] : fingers_) {
            taken = taken || finger == id;
        }
        if (!taken) {
            break;
        }
    }
    fingers_[touchId] = id;
    return id;
}

void WebInput::Touch(Phase phase, long touchId, float cssX, float cssY) {
    using T = InputEvent::Type;
    int finger = FingerFor(touchId, phase == Phase::Down);
    if (finger == -2) {
        return;  // a contact that began outside the canvas
    }
    T type = phase == Phase::Down   ? T::FingerDown
             : phase == Phase::Move ? T::FingerMove
             : phase == Phase::Up   ? T::FingerUp
                                    : T::FingerCancel;
    rt_.PushEvent(InputEvent::Finger(type, finger, ToScreen(cssX, cssY)));
    if (phase == Phase::Up || phase == Phase::Cancel) {
        // Frees the id for the next touch, only after the event that needed it.
        fingers_.erase(touchId);
    }
}

void WebInput::Wheel(float cssX, float cssY, float deltaY, bool ctrl) {
    if (!ctrl || !std::isfinite(deltaY) || deltaY == 0) {
        return;
    }
    Vec2 p = ToScreen(cssX, cssY);
    // The pinch centres on the pointer, so the pointer goes there first.
    rt_.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerMove, p));
    // Scrolling away is positive: -250 gives 2.5 steps, 500 is held to -3.
    float steps = std::clamp(-deltaY / 100.0f, -3.0f, 3.0f);
    rt_.PushEvent(InputEvent::WheelAt(p, {0, steps}, kModCtrl));
}

bool WebInput::Key(std::string_view key, unsigned modifiers) {
    std::optional<InputEvent> e = KeyEventFor(key, modifiers);
    if (!e) {
        return false;  // the browser keeps it, with its own shortcuts
    }
    rt_.PushEvent(*e);
    return true;
}

// The same lookup as Key with nothing queued, so both give the same answer.
bool WebInput::Knows(std::string_view key, unsigned modifiers) {
    return KeyEventFor(key, modifiers).has_value();
}

}  // namespace qm

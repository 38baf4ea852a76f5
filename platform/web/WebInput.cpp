// The browser's events as runtime input: coordinates, finger ids, the wheel pinch and key clicks.
#include "platform/web/WebInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/runtime/Widgets.h"

namespace qm {

void WebInput::SetViewport(float cssWidth, float cssHeight, float pixelRatio, Margins cssInsets) {
    cssW_ = cssWidth;
    cssH_ = cssHeight;
    ratio_ = pixelRatio > 0 && std::isfinite(pixelRatio) ? pixelRatio : 1.0f;
    int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio_)));
    int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio_)));
    Margins insets{cssInsets.top * ratio_, cssInsets.right * ratio_, cssInsets.bottom * ratio_,
                   cssInsets.left * ratio_};
    if (w != width_ || h != height_ || !(insets == insets_)) {
        width_ = w;
        height_ = h;
        insets_ = insets;
        rt_.PushEvent(InputEvent::ResizeTo(w, h, insets));
    }
}

Vec2 WebInput::ToScreen(float cssX, float cssY) const {
    return {cssX * ratio_, static_cast<float>(height_) - cssY * ratio_};
}

void WebInput::Mouse(Phase phase, float cssX, float cssY) {
    using T = InputEvent::Type;
    T type = phase == Phase::Down   ? T::PointerDown
             : phase == Phase::Move ? T::PointerMove
                                    : T::PointerUp;
    rt_.PushEvent(InputEvent::Pointer(type, ToScreen(cssX, cssY)));
    touchedSinceFrame_ = touchedSinceFrame_ || phase != Phase::Move;
}

int WebInput::FingerFor(long touchId, bool allocate) {
    if (auto it = fingers_.find(touchId); it != fingers_.end()) {
        return it->second;
    }
    if (!allocate) {
        return -2;
    }
    // The lowest free id, so the first finger down is finger 0 like on a phone's own runtime.
    int id = 0;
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
    touchedSinceFrame_ = touchedSinceFrame_ || phase != Phase::Move;
    if (phase == Phase::Up || phase == Phase::Cancel) {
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
    float steps = std::clamp(-deltaY / 100.0f, -3.0f, 3.0f);
    rt_.PushEvent(InputEvent::WheelAt(p, {0, steps}, kModCtrl));
}

bool WebInput::Key(std::string_view key, unsigned modifiers) {
    if (modifiers & (kModCtrl | kModMeta | kModAlt)) {
        return false;  // the browser's own shortcuts
    }
    InputEvent e;
    if (key == "Escape") {
        e = InputEvent::Named(KeyCode::Escape);
    } else if (key == "Enter") {
        e = InputEvent::Named(KeyCode::Enter);
    } else if (key == "Backspace") {
        e = InputEvent::Named(KeyCode::Backspace);
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) > 32 &&
               static_cast<unsigned char>(key[0]) < 127) {
        e = InputEvent::Char(static_cast<char32_t>(key[0]));
    } else {
        return false;
    }
    e.modifiers = modifiers;
    rt_.PushEvent(e);
    pendingKeys_.push_back({std::string(key), touchedSinceFrame_, 30});
    return true;
}

void WebInput::BeforeFrame() {
    std::vector<PendingKey> waiting;
    for (PendingKey& k : pendingKeys_) {
        if (k.afterTouch) {
            k.afterTouch = false;
            waiting.push_back(std::move(k));
            continue;
        }
        if (!ClickObject(ShortcutTarget(rt_, k.key)) && --k.framesLeft > 0) {
            waiting.push_back(std::move(k));
        }
    }
    pendingKeys_ = std::move(waiting);
    touchedSinceFrame_ = false;
}

bool WebInput::ClickObject(GameObject* target) {
    if (!target) {
        return true;  // nothing offered under that key: nothing to click
    }
    if (rt_.GetInput().PointerHeld()) {
        return false;
    }
    Vec2 p = target->GetComponent<Widget>()->ScreenPosition();
    // The runtime keeps a release that arrives with its press for the next frame, so the pair
    // is one ordinary click through the dispatch (touch gate included).
    rt_.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
    rt_.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
    return true;
}

namespace {

GameObject* ActiveButton(const Runtime& rt, const std::string& path) {
    for (GameObject* o : rt.FindAll(path)) {
        auto* b = o->GetComponent<Button>();
        if (o->ActiveInHierarchy() && b && b->interactable && o->GetComponent<Widget>()) {
            return o;
        }
    }
    return nullptr;
}

}  // namespace

GameObject* ShortcutTarget(const Runtime& runtime, std::string_view key) {
    if (key == "Escape") {
        return ActiveButton(runtime, "btnBack");
    }
    if (key.size() != 1 || !std::isalpha(static_cast<unsigned char>(key[0]))) {
        return nullptr;
    }
    char c = key[0];
    for (char variant : {static_cast<char>(std::tolower(static_cast<unsigned char>(c))),
                         static_cast<char>(std::toupper(static_cast<unsigned char>(c)))}) {
        if (GameObject* o = ActiveButton(runtime, "optFrame/letter_" + std::string(1, variant))) {
            return o;
        }
    }
    return nullptr;
}

}  // namespace qm

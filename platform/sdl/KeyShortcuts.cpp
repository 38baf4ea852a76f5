// Typed letters and Escape turned into taps on the game's own buttons.
#include "platform/sdl/KeyShortcuts.h"

#include <cctype>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/Widgets.h"

namespace qm {

namespace {

bool SameLetterName(const std::string& name, char32_t c) {
    if (c >= 128 || name.size() != 8 || name.compare(0, 7, "letter_") != 0) {
        return false;
    }
    auto a = static_cast<unsigned char>(name[7]);
    return std::tolower(a) == std::tolower(static_cast<int>(c));
}

GameObject* FindInTree(GameObject& root, const std::function<bool(GameObject&)>& match) {
    if (!root.ActiveSelf() || root.IsDestroyed()) {
        return nullptr;
    }
    if (match(root)) {
        return &root;
    }
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        if (GameObject* f = FindInTree(*root.Child(i), match)) {
            return f;
        }
    }
    return nullptr;
}

bool IsLiveButton(GameObject& o) {
    auto* b = o.GetComponent<Button>();
    return b && b->interactable && o.GetComponent<Widget>() && o.ActiveInHierarchy();
}

}  // namespace

GameObject* KeyShortcuts::OptionButtonFor(char32_t c) const {
    if (!std::isalpha(static_cast<int>(c < 128 ? c : 0))) {
        return nullptr;
    }
    for (GameObject* bar : GetRuntime().FindAll("optFrame")) {
        if (!bar->ActiveInHierarchy()) {
            continue;
        }
        GameObject* hit = FindInTree(
            *bar, [c](GameObject& o) { return SameLetterName(o.Name(), c) && IsLiveButton(o); });
        if (hit) {
            return hit;
        }
    }
    return nullptr;
}

GameObject* KeyShortcuts::BackButton() const {
    for (GameObject* o : GetRuntime().FindAll("btnBack")) {
        if (IsLiveButton(*o)) {
            return o;
        }
    }
    return nullptr;
}

void KeyShortcuts::TapButton(GameObject& button) {
    Runtime& rt = GetRuntime();
    Vec2 p = button.GetComponent<Widget>()->ScreenPosition();
    // Something in front of the button (an alert's backdrop) would take the tap: leave it.
    for (GameObject* r = rt.PressTargetAt(p); r; r = r->Parent()) {
        if (r == &button) {
            rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
            // The runtime holds a release back until its press has been seen for a frame.
            rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
            return;
        }
    }
}

void KeyShortcuts::Update() {
    for (const KeyPress& k : GetRuntime().GetInput().Keys()) {
        GameObject* target = nullptr;
        if (k.key == KeyCode::Escape) {
            target = BackButton();
        } else if (k.key == KeyCode::Char && (k.modifiers & (kModCtrl | kModAlt | kModMeta)) == 0) {
            target = OptionButtonFor(k.ch);
        }
        if (target) {
            TapButton(*target);
            return;  // one tap a frame; the rest of this frame's keys are dropped
        }
    }
}

}  // namespace qm

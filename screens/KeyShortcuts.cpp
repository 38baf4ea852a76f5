// Typed letters, Escape and Enter turned into taps on the game's own buttons.
#include "screens/KeyShortcuts.h"

#include <string>
#include <string_view>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/Widgets.h"

namespace qm {

namespace {

// A panel and the buttons Enter presses on it, the first one shown. Enter takes the answer a
// player reads as "yes, go on": the alert's OK (with OK hidden, as on a refusal or an error,
// CLOSE is the only way on), the quotation's CONTINUE, the success panel's NEXT and the guide's
// I KNOW. The menu has no default: each of its buttons is a different errand.
struct DefaultButton {
    std::string_view panel;
    std::vector<std::string_view> buttons;
};
const DefaultButton kDefaultButtons[] = {
    {"canvasAlert", {"btnOk", "btnClose"}},
    {"canvasCG", {"btnOK"}},
    {"canvasSS", {"btnNext"}},
    {"canvasCG_GuideHandGuesture", {"btnIknow"}},
};

// Waiting keys give up after this many frames of a held contact (half a second).
constexpr int kPatienceFrames = 30;
// A tap pushed this frame is pressed in the next and released in the one after.
constexpr int kTapFrames = 2;

GameObject* LiveButton(const Runtime& rt, const std::string& path) {
    for (GameObject* o : rt.FindAll(path)) {
        auto* b = o->GetComponent<Button>();
        if (o->ActiveInHierarchy() && b && b->interactable && o->GetComponent<Widget>()) {
            return o;
        }
    }
    return nullptr;
}

GameObject* OptionFor(const Runtime& rt, char32_t c) {
    bool lower = c >= U'a' && c <= U'z';
    bool upper = c >= U'A' && c <= U'Z';
    if (!lower && !upper) {
        return nullptr;
    }
    char l = static_cast<char>(lower ? c : c - U'A' + U'a');
    char u = static_cast<char>(l - 'a' + 'A');
    for (char variant : {l, u}) {
        if (GameObject* o = LiveButton(rt, "optFrame/letter_" + std::string(1, variant))) {
            return o;
        }
    }
    return nullptr;
}

GameObject* PanelDefault(const Runtime& rt) {
    for (const DefaultButton& d : kDefaultButtons) {
        for (GameObject* panel : rt.FindAll(d.panel)) {
            if (!panel->ActiveInHierarchy()) {
                continue;
            }
            for (std::string_view name : d.buttons) {
                std::string path = std::string(d.panel) + "/" + std::string(name);
                if (GameObject* b = LiveButton(rt, path)) {
                    return b;
                }
            }
        }
    }
    return nullptr;
}

}  // namespace

GameObject* KeyShortcuts::TargetFor(const KeyPress& key) const {
    if (key.modifiers & (kModCtrl | kModAlt | kModMeta)) {
        return nullptr;
    }
    const Runtime& rt = GetRuntime();
    switch (key.key) {
        case KeyCode::Char:
            return OptionFor(rt, key.ch);
        case KeyCode::Escape:
            return LiveButton(rt, "btnBack");
        case KeyCode::Enter:
            return PanelDefault(rt);
        case KeyCode::Backspace:
            return nullptr;
    }
    return nullptr;
}

bool KeyShortcuts::TapButton(GameObject& button) {
    Runtime& rt = GetRuntime();
    Vec2 p = button.GetComponent<Widget>()->ScreenPosition();
    // Something in front of the button (an alert's shade, an advert) would take the tap: leave it.
    for (GameObject* r = rt.PressTargetAt(p); r; r = r->Parent()) {
        if (r == &button) {
            rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
            // The runtime holds a release back until its press has been seen for a frame.
            rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
            return true;
        }
    }
    return false;
}

void KeyShortcuts::Update() {
    const Input& in = GetRuntime().GetInput();
    for (const KeyPress& k : in.Keys()) {
        waiting_.push_back({k, kPatienceFrames});
    }
    // The frame that releases the last tap has already run its click: the next key may follow.
    if (tapFrames_ > 0 && --tapFrames_ > 0) {
        return;
    }
    if (in.PointerHeld()) {
        // A tap now would land in the middle of the player's own; wait, but not for ever.
        std::erase_if(waiting_, [](Waiting& w) { return --w.framesLeft <= 0; });
        return;
    }
    while (!waiting_.empty()) {
        KeyPress k = waiting_.front().key;
        waiting_.erase(waiting_.begin());
        GameObject* target = TargetFor(k);
        if (target && TapButton(*target)) {
            tapFrames_ = kTapFrames;
            return;
        }
    }
}

void InstallKeyShortcuts(Runtime& runtime) {
    GameObject& keys = runtime.CreateObject("KeyShortcuts");
    keys.AddComponent<KeyShortcuts>();
    runtime.DontDestroyOnLoad(keys);
}

}  // namespace qm

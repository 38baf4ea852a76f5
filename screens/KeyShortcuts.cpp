// Typed letters, arrows, Tab, clearing, Escape and Enter turned into the game's own taps.
#include "screens/KeyShortcuts.h"

#include <string>
#include <string_view>

#include "board/GameSceneCG.h"
#include "camera/Zoom.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Widgets.h"
#include "progress/GameScreen.h"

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

// A panel and the button that closes it, the one Escape presses. The quotation and the success
// panel have none: their one way on is Enter's.
struct CloseButton {
    std::string_view panel;
    std::string_view button;
};
const CloseButton kCloseButtons[] = {
    {"canvasAlert", "btnClose"},
    {"canvasCG_GuideHandGuesture", "btnClose"},
    {"canvasControl", "btnClose"},
    {"canvasCounts", ""},  // the strip is its own button
};

// Opens and closes the letter counts, as a tap on the blanks-left counter does.
constexpr char32_t kCountsKey = U'#';

// The refusal of a letter not offered: the option bar shakes sideways, briefly.
constexpr double kRefuseSeconds = 0.3;
constexpr float kRefuseOffset = 14;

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

// The CLOSE of the panel shown, if it has one; `shown` tells whether any such panel is up.
GameObject* PanelClose(const Runtime& rt, bool& shown) {
    shown = false;
    for (const CloseButton& c : kCloseButtons) {
        for (GameObject* panel : rt.FindAll(c.panel)) {
            if (panel->ActiveInHierarchy()) {
                shown = true;
                const std::string path = c.button.empty()
                                             ? std::string(c.panel)
                                             : std::string(c.panel) + "/" + std::string(c.button);
                if (GameObject* b = LiveButton(rt, path)) {
                    return b;
                }
            }
        }
    }
    return nullptr;
}

bool IsLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// A letter not offered is refused where the player could be choosing one: on the game screen
// with touch allowed and the option bar up.
bool RefusesHere() {
    const GameScreen* screen = GameScreen::Live();
    const BoardFrame* frame = BoardFrame::Live();
    const GameObject* bar = frame ? frame->OptionBar() : nullptr;
    return screen && screen->GetTouchAllowedState() && bar && bar->ActiveInHierarchy();
}

void Refuse() {
    BoardFrame* frame = BoardFrame::Live();
    GameObject* bar = frame ? frame->OptionBar() : nullptr;
    if (!bar) {
        return;
    }
    Runtime& rt = bar->GetRuntime();
    if (rt.ReduceMotion()) {
        rt.Animate(*bar, AlphaTween(0.4f, 1.0f, kRefuseSeconds).Named("refuse"));
    } else {
        rt.Animate(*bar, OffsetTween(Vec2{0, 0}, {kRefuseOffset, 0}, kRefuseSeconds, Ease::Shake)
                             .Named("refuse"));
    }
}

}  // namespace

KeyShortcuts::Action KeyShortcuts::ActionFor(const KeyPress& key) const {
    Action a;
    if (key.modifiers & (kModCtrl | kModAlt | kModMeta)) {
        return a;
    }
    const Runtime& rt = GetRuntime();
    const GameSceneCG* board = GameSceneCG::Inst.Get();
    switch (key.key) {
        case KeyCode::Char:
            if (key.ch == kCountsKey) {
                a.tap = LiveButton(rt, "topFrame/btnCounts");
                break;
            }
            if (key.ch == U'+' || key.ch == U'=' || key.ch == U'-' || key.ch == U'0') {
                a.zoom = key.ch == U'-' ? -1 : key.ch == U'0' ? 2 : 1;
                break;
            }
            a.tap = OptionFor(rt, key.ch);
            a.refuse = !a.tap && IsLetter(key.ch) && RefusesHere();
            break;
        case KeyCode::Escape: {
            bool panelShown = false;
            a.tap = PanelClose(rt, panelShown);
            if (!panelShown) {
                a.tap = LiveButton(rt, "btnBack");
            }
            break;
        }
        case KeyCode::Enter:
            a.tap = PanelDefault(rt);
            break;
        case KeyCode::Backspace:
        case KeyCode::Delete:
            a.tap = LiveButton(rt, "btnClear");
            break;
        case KeyCode::Left:
        case KeyCode::Right:
        case KeyCode::Up:
        case KeyCode::Down: {
            const Step step = key.key == KeyCode::Left    ? Step::Left
                              : key.key == KeyCode::Right ? Step::Right
                              : key.key == KeyCode::Up    ? Step::Up
                                                          : Step::Down;
            a.select = board ? board->StepFrom(step) : std::nullopt;
            break;
        }
        case KeyCode::Tab:
            a.select = board ? board->TabFrom((key.modifiers & kModShift) == 0) : std::nullopt;
            break;
    }
    return a;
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
    // A press elsewhere ends the keyboard's turn: no ring until a key moves again.
    if (GameObject* f = GetRuntime().Focus(); f && in.PrimaryWentDown()) {
        const auto r = GetRuntime().ScreenRectOf(*f);
        if (!r || !r->Contains(in.PointerPosition())) {
            GetRuntime().SetFocus(nullptr);
        }
    }
    if (in.PointerHeld()) {
        // A tap now would land in the middle of the player's own; wait, but not for ever.
        std::erase_if(waiting_, [](Waiting& w) { return --w.framesLeft <= 0; });
        return;
    }
    while (!waiting_.empty()) {
        KeyPress k = waiting_.front().key;
        waiting_.erase(waiting_.begin());
        const Action a = ActionFor(k);
        if (a.tap && TapButton(*a.tap)) {
            tapFrames_ = kTapFrames;
            return;
        }
        if (a.select && GameSceneCG::Inst) {
            GameSceneCG::Inst->SelectByKey(*a.select);
            // The focus ring goes where the keyboard went.
            const LetterInfo* cell = GameSceneCG::Inst->GetCell(a.select->i, a.select->j);
            GetRuntime().SetFocus(cell ? GetRuntime().FindById(cell->inst) : nullptr);
        }
        if (a.refuse) {
            Refuse();
        }
        if (Zoom* zoom = a.zoom ? GetRuntime().FindComponent<Zoom>() : nullptr) {
            a.zoom == 1 ? zoom->ZoomIn() : a.zoom == -1 ? zoom->ZoomOut() : zoom->WholeBoard();
        }
    }
}

void InstallKeyShortcuts(Runtime& runtime) {
    GameObject& keys = runtime.CreateObject("KeyShortcuts");
    keys.AddComponent<KeyShortcuts>();
    runtime.DontDestroyOnLoad(keys);
}

}  // namespace qm

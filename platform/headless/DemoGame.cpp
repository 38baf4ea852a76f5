// A small demo game on the runtime: pressable tiles, a panel with buttons, a timed action and a
// second scene. The driver's own tests play it.
#include <string>

#include "platform/Log.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"

namespace qm {

namespace {

// Registers two scenes, Demo and DemoOther, and builds their objects afresh whenever a scene is
// loaded. In Demo, pressing a tile raises a shared count, which is written to a label and offered
// through a state hook. The buttons open and close a panel or change scene, some of them after a
// short delay, so that timed actions are exercised as well. A keeper object made by both scenes
// outlives the change between them.
struct DemoState {
    int presses = 0;
};

// A tile that counts presses and shows the count in the demo's counter label.
class DemoTile : public Component {
  public:
    // The pointer is borrowed: the scene builder's shared pointer keeps the state alive for the
    // tiles.
    explicit DemoTile(DemoState* s) : state_(s) {}
    void OnPress() override {
        ++state_->presses;
        Log::Info("pressed " + GetGameObject().Name());
        // The count goes up even when the label cannot be found; only the text is then left alone.
        if (auto* label = GetRuntime().Find("canvasMain/txtCount")) {
            label->GetComponent<Text>()->text = std::to_string(state_->presses);
        }
    }

  private:
    DemoState* state_;
};

// Survives scene loads; a second copy removes itself.
class DemoKeeper : public Component {
  public:
    static inline Ref<DemoKeeper> Inst;
    void Awake() override {
        // Going from Demo to DemoOther creates a second keeper, which finds Inst already set to
        // the first and destroys its own object. One keeper is left however often the scenes
        // change.
        if (!Inst) {
            Inst = this;
            GetRuntime().DontDestroyOnLoad(GetGameObject());
        } else if (Inst != this) {
            GetRuntime().Destroy(GetGameObject());
        }
    }
};

class DemoTimer : public Component {
  public:
    // Starts again with each load of Demo, since the scene builds a new timer object.
    void Start() override {
        After(
            1.0, [] { Log::Info("Demo timer fired"); }, "DemoTimer");
    }
};

GameObject& MakeButton(Runtime& rt, GameObject& parent, std::string name, Vec2 pos,
                       std::string caption, ImageRef look) {
    GameObject& b = rt.CreateObject(std::move(name), &parent);
    // The anchor is the parent's corner at 0, 0 and pos is the button's centre. At x 195 a button
    // spans 65 to 325, and one at 555 spans 425 to 685, so OPEN and NEXT do not overlap.
    b.AddComponent<Widget>(pos, Vec2{260, 90}, Vec2{0, 0});
    b.AddComponent<Image>(look);
    b.AddComponent<Button>();
    GameObject& label = rt.CreateObject("Text", &b);
    label.AddComponent<Widget>(Vec2{0, 0}, Vec2{260, 90});
    label.AddComponent<Text>(std::move(caption), 36).color = {255, 255, 255, 255};
    return b;
}

}  // namespace

// Creates the shared state and images once; no game object exists until a scene is loaded.
void RegisterDemoGame(Runtime& runtime, Services&) {
    auto state = std::make_shared<DemoState>();
    auto tileLook = MakeBoxImage("demoTile", 100, 100, {230, 220, 200, 255}, 12);
    auto buttonLook = MakeBoxImage("demoButton", 260, 90, {40, 90, 160, 255}, 20);

    // Copies the shared pointer and the images into the builder, so they outlive this function.
    runtime.RegisterScene("Demo", [=](Runtime& rt) {
        // The state is shared between loads, so coming back to Demo must reset it to match the new
        // label's "0".
        state->presses = 0;
        GameObject& keeper = rt.CreateObject("keeper");
        keeper.AddComponent<DemoKeeper>();
        GameObject& root = rt.CreateObject("demo");
        root.AddComponent<DemoTimer>();
        // Reads the count when it is called, so it reports the presses so far and not the value at
        // load time.
        rt.GetStateHooks().Add(
            "demo",
            [state] {
                return nlohmann::json{{"presses", state->presses}};
            },
            &root);
        GameObject& tiles = rt.CreateObject("tiles");
        for (int i = 0; i < 3; ++i) {
            GameObject& t = rt.CreateObject("tile_" + std::to_string(i), &tiles);
            // Puts the tiles at x -2, 0 and 2.
            t.SetLocalPosition({static_cast<float>(i - 1) * 2.0f, 1.0f, 0});
            auto& s = t.AddComponent<Sprite>(tileLook, 1);
            s.pressArea = true;
            t.AddComponent<DemoTile>(state.get());
            GameObject& l = rt.CreateObject("label", &t);
            // Letters A, B and C are drawn above their own tile, at order 1, but below tile_top,
            // at order 5.
            l.AddComponent<WorldText>(std::string(1, static_cast<char>('A' + i)), 60).sortOrder = 2;
        }
        // Overlaps the right half of tile_1 and draws above it.
        GameObject& top = rt.CreateObject("tile_top", &tiles);
        top.SetLocalPosition({0.5f, 1.0f, 0});
        auto& ts = top.AddComponent<Sprite>(tileLook, 5);
        ts.pressArea = true;
        ts.color = {255, 200, 200, 255};
        // Shares the same counter, so a press adds to one total whichever tile receives it.
        top.AddComponent<DemoTile>(state.get());

        GameObject& canvas = rt.CreateObject("canvasMain");
        canvas.AddComponent<Widget>().fillScreen = true;
        GameObject& count = rt.CreateObject("txtCount", &canvas);
        count.AddComponent<Widget>(Vec2{0, -100}, Vec2{400, 80}, Vec2{0.5f, 1.0f});
        count.AddComponent<Text>("0", 48);
        GameObject& open = MakeButton(rt, canvas, "btnOpen", {195, 100}, "OPEN", buttonLook);
        GameObject& next = MakeButton(rt, canvas, "btnNext", {555, 100}, "NEXT", buttonLook);

        GameObject& alert = rt.CreateObject("canvasAlert");
        alert.AddComponent<Widget>().fillScreen = true;
        alert.AddComponent<Panel>().hasBackground = true;
        alert.SetActive(false);
        GameObject& close = MakeButton(rt, alert, "btnClose", {375, 500}, "CLOSE", buttonLook);

        // A plain pointer that the delayed actions can copy, because they run after the click
        // listener has returned.
        GameObject* alertPtr = &alert;
        // The action belongs to the main canvas because the alert is still inactive at this point.
        // A script must wait at least 0.1 s after OPEN before it can count on the panel.
        open.GetComponent<Button>()->AddListener([&rt, alertPtr, &canvas] {
            Log::Info("open clicked");
            rt.After(
                canvas, 0.1, [alertPtr] { alertPtr->SetActive(true); }, "ShowAlert");
        });
        close.GetComponent<Button>()->AddListener([&rt, alertPtr] {
            rt.After(
                *alertPtr, 0.1,
                [alertPtr] {
                    // Hides its own owner, then still finishes.
                    alertPtr->SetActive(false);
                    Log::Info("alert closed");
                },
                "CloseAlert");
        });
        // The scene changes 0.3 s after the click, so Demo keeps running until then, whereas BACK
        // in the other scene asks for the load at once.
        next.GetComponent<Button>()->AddListener([&rt, &canvas] {
            rt.After(
                canvas, 0.3, [&rt] { rt.LoadScene("DemoOther"); }, "JumpToScene");
        });
    });

    // Needs only the button image, as this scene neither shows nor changes the press count.
    runtime.RegisterScene("DemoOther", [buttonLook](Runtime& rt) {
        GameObject& keeper = rt.CreateObject("keeper");
        keeper.AddComponent<DemoKeeper>();
        GameObject& canvas = rt.CreateObject("canvasOther");
        canvas.AddComponent<Widget>().fillScreen = true;
        GameObject& txt = rt.CreateObject("txtOther", &canvas);
        txt.AddComponent<Widget>(Vec2{0, 0}, Vec2{600, 100});
        txt.AddComponent<Text>("Other scene", 40);
        GameObject& back = MakeButton(rt, canvas, "btnBack", {375, 100}, "BACK", buttonLook);
        back.GetComponent<Button>()->AddListener([&rt] { rt.LoadScene("Demo"); });
    });
}

}  // namespace qm

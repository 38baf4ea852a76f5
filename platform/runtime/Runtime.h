// The game runtime: scenes by name, the object tree, frames, timed actions, input dispatch,
// widgets and ray casts, the draw list, and the main-thread queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Announcer.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/DrawList.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Services.h"
#include "platform/runtime/StateHooks.h"

namespace qm {

class Button;

// A waiting timed action, as listed in the state dump.
struct PendingAction {
    std::uint64_t id = 0;
    std::string ownerPath;
    double dueTime = 0;  // game time in seconds
    std::string label;
};

// One frame, RunOneFrame(dt):
//   1. game time advances by dt, at most kMaxFrameSeconds; callbacks posted with PostToMain run,
//      in order;
//   2. queued input events become this frame's input state (a release of a contact that began in
//      this frame waits for the next frame, so every press is seen down for a frame);
//   3. Start runs for components of active objects that have not started (tree order);
//   4. presses are dispatched: a press on a widget goes to its button (a click is press and
//      release on the same button; the button is drawn pressed while held over it, unless its
//      gate refuses the press) and never to the world; a press elsewhere in the column calls
//      OnPress on the components of the topmost press area under it;
//   5. Update runs for every component of every object active in the hierarchy (tree order);
//   6. timed actions that are due run (scheduled in an earlier frame, due time reached);
//   7. destroyed objects are removed; a requested scene load takes effect (old objects go except
//      survivors, the new scene is built, Awake runs for each component, then every Start);
//   8. tweens move their looks to this frame's game time;
//   9. the draw list is made and handed to the renderer: world items cut to the column, the
//      outside colour around it, then the widgets (the last picture of a scene just left fades
//      out over it).
class Runtime {
  public:
    using SceneBuilder = std::function<void(Runtime&)>;

    explicit Runtime(int screenWidth = 750, int screenHeight = 1334);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // --- services and back end ---
    Services& GetServices() { return services_; }
    const Services& GetServices() const { return services_; }
    void SetServices(const Services& s) { services_ = s; }
    void SetRenderer(Renderer* r) { renderer_ = r; }
    // Null restores the fixed-width estimate.
    void SetTextMeasurer(const TextMeasurer* m);

    // --- scenes ---
    // The first scene registered is the first scene of the game.
    void RegisterScene(std::string name, SceneBuilder build);
    bool HasScene(std::string_view name) const;
    const std::vector<std::string>& SceneNames() const { return sceneOrder_; }
    // Takes effect at the end of the current frame. An unknown name logs an error and keeps the
    // current scene (returns false).
    bool LoadScene(std::string_view name);
    // Loads a scene at once, before the first frame (front ends); false for an unknown name.
    bool Boot(std::string_view name);
    const std::string& CurrentSceneName() const { return currentScene_; }

    // --- objects ---
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A template (a "prefab"): kept outside the scene, so it is never drawn, pressed, found, woken
    // or updated; children made under it are template parts too. Instantiate copies it into the
    // scene. Templates end with the scene that made them.
    GameObject& CreateTemplate(std::string name);
    // Copies tmpl and its subtree (components through their copy constructors, active flags
    // kept) at local position pos under parent. Awake runs for each copied component.
    GameObject& Instantiate(const GameObject& tmpl, Vec3 pos, GameObject* parent = nullptr);
    // Deferred to the end of the frame; the waiting timed actions of the subtree are dropped now.
    void Destroy(GameObject& obj);
    // Keeps obj's root object (and its subtree) across scene loads.
    void DontDestroyOnLoad(GameObject& obj);
    GameObject* FindById(std::uint64_t id) const;
    // First object in tree order, active or not, matching a name or a path "a/b/c" in which each
    // step is a descendant of the one before. Objects being destroyed are skipped.
    GameObject* Find(std::string_view path) const;
    // Every match of Find, in tree order.
    std::vector<GameObject*> FindAll(std::string_view path) const;
    // First component of type T in tree order (active objects only unless asked).
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](GameObject& o) {
            if (!found && !o.IsDestroyed() && (includeInactive || o.ActiveInHierarchy())) {
                found = o.GetComponent<T>();
            }
        });
        return found;
    }
    std::size_t RootCount() const { return roots_.size(); }
    GameObject* Root(std::size_t i) const { return roots_[i].get(); }
    // Depth first over the whole tree, in tree order (the tree must not change meanwhile).
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    // The same over the templates and their parts.
    void ForEachTemplate(const std::function<void(GameObject&)>& fn) const;

    // --- timed actions and time ---
    // fn runs once game time has passed seconds (0: the next frame). Hiding or destroying the
    // owner drops it; an action on a hidden or destroyed owner is not scheduled. Returns its id.
    std::uint64_t After(GameObject& owner, double seconds, std::function<void()> fn,
                        std::string label = {});
    std::vector<PendingAction> PendingActions() const;
    // Seconds until the earliest waiting action (0 when one runs next frame); none when idle.
    std::optional<double> TimeUntilNextAction() const;
    double Time() const { return time_; }
    std::uint64_t FrameCount() const { return frame_; }
    void SetTargetFrameRate(int fps) { targetFps_ = fps; }
    int TargetFrameRate() const { return targetFps_; }

    // --- motion ---
    // Animates a property of owner's look over game time. Owned like a timed action: hiding or
    // destroying the owner drops it (and puts the look back at rest); on a hidden or destroyed
    // owner it does not start. When it begins (after its delay) it takes the property over from
    // the owner's other tweens of it. With reduce motion on, position and scale tweens do not
    // start. Returns its id, or 0 when it did not start.
    std::uint64_t Animate(GameObject& owner, Tween t);
    std::vector<RunningTweenInfo> RunningTweens() const;
    // A tween runs or the last scene's picture is still fading.
    bool Moving() const { return !tweens_.empty() || !fadeItems_.empty(); }
    // No movement, fades only: the system's "reduce motion" preference, unless the player's
    // own setting overrides it (none: follow the system).
    void SetReduceMotion(bool on) { reduceMotion_ = on; }
    void SetReduceMotionOverride(std::optional<bool> on) { reduceMotionOverride_ = on; }
    bool ReduceMotion() const { return reduceMotionOverride_.value_or(reduceMotion_); }
    // The system asks for a dark look (the browser's media query, the desktop's option); the
    // game's listener hears each change.
    void SetSystemDark(bool dark) {
        if (dark != systemDark_) {
            systemDark_ = dark;
            if (onSystemDark_) {
                onSystemDark_();
            }
        }
    }
    void OnSystemDark(std::function<void()> fn) { onSystemDark_ = std::move(fn); }
    bool SystemDark() const { return systemDark_; }
    // The window or page is shown (false while it is hidden or minimised); the front end tells,
    // and the game's listener hears each change.
    void SetInFront(bool front) {
        if (front != inFront_) {
            inFront_ = front;
            if (onInFront_) {
                onInFront_(front);
            }
        }
    }
    bool InFront() const { return inFront_; }
    void OnInFront(std::function<void(bool)> fn) { onInFront_ = std::move(fn); }
    // Seconds the picture of a scene left fades out over the next one (0: a hard cut). The load
    // itself still happens at the end of the frame it is asked in.
    void SetSceneFade(double seconds) { sceneFade_ = seconds; }
    double SceneFade() const { return sceneFade_; }
    // Seconds the current scene fade has left (0 when none runs).
    double SceneFadeLeft() const;

    // --- frames, input and drawing ---
    void PushEvent(const InputEvent& e) { events_.push_back(e); }
    // Callable from any thread: fn runs at the start of the next frame, in posting order.
    void PostToMain(std::function<void()> fn);
    // The most game time one frame may pass, whatever the front end measured: longer than any wait
    // of the game, so every action due after a pause runs in the first frame back, but a machine
    // that slept (a closed lid, a tab in the background) does not fast-forward minutes of adverts
    // and their timeouts in one step. Every front end hands its wall-clock interval as it is.
    static constexpr double kMaxFrameSeconds = 5.0;
    // With draw false the frame ends before step 9: the draw list and the picture stay the last
    // frame's until DrawFrame (or the next frame that draws), for a frame another follows at once.
    void RunOneFrame(double dt, bool draw = true);
    // Step 9 alone: the draw list of the objects as they are, handed to the renderer.
    void DrawFrame();
    bool QuitRequested() const { return quit_; }
    // Whether another frame would change anything: input or callbacks waiting, a contact held, a
    // timed action due, a load or destroy pending, something moving (a tween or the scene fade),
    // or the last two frames drew differently.
    bool NeedsFrame() const;
    // Events left for the next frame (the release of a contact that began in this one).
    bool HasQueuedInput() const { return !events_.empty(); }
    const DrawList& LastDrawList() const { return drawList_; }

    Camera& MainCamera() { return camera_; }
    const Camera& MainCamera() const { return camera_; }
    const Input& GetInput() const { return input_; }
    Input& GetInput() { return input_; }
    int ScreenWidth() const { return camera_.ScreenWidth(); }
    int ScreenHeight() const { return camera_.ScreenHeight(); }
    // The game's portrait column in screen pixels (see Camera::Column).
    const Rect& Column() const { return camera_.Column(); }
    // Screen pixels per reference pixel: the column's width / 750.
    float UiScale() const { return camera_.ColumnScale(); }
    // The quiet colour drawn around the column (over any world object reaching past it).
    void SetOutsideColor(Color32 c) { outsideColor_ = c; }

    // --- input capture ---
    // While obj is active in the hierarchy it captures the input (a full-screen advert): the
    // Input the game reads is empty from the next frame on (see Input), every screen point is
    // over a widget, and presses reach only the buttons of obj's subtree. The latest active
    // capture wins; a destroyed object lets go by itself.
    void CaptureInput(GameObject& obj);
    void ReleaseInput(GameObject& obj);
    // The object capturing the input now, or null.
    GameObject* InputCapturer() const;

    // --- the screen ---
    // Whether the display should stay on (the game screen, while it is open): a scene asks for
    // it as it is made, and every scene load clears it.
    void KeepScreenOn(bool on) { screenOn_ = on; }
    bool ScreenKeptOn() const { return screenOn_; }

    // --- holding the game (a phone turned sideways) ---
    // While held no game time passes: posted callbacks wait, nothing starts, updates, waits,
    // moves or loads; the hold card (an object kept across scenes, hidden otherwise) is shown
    // over the still picture and captures the input, so a contact held at the hold is taken
    // from the game and nothing reaches it. Resizes still apply.
    void SetHoldCard(GameObject& card);
    void Hold(bool on);
    bool Held() const { return held_; }

    // --- hit tests ---
    bool IsPointerOverWidget() const { return IsScreenPointOverWidget(input_.PointerPosition()); }
    bool IsScreenPointOverWidget(Vec2 screen) const { return WidgetAt(screen) != nullptr; }
    // The topmost widget that blocks presses at a screen point, or null. Under a capture, the
    // topmost of the capturing subtree, else the capturing object itself.
    GameObject* WidgetAt(Vec2 screen) const { return WidgetAtIn(screen, InputCapturer()); }
    // The topmost active object whose press area contains the world point (highest sort order,
    // later in tree order on ties), or null.
    GameObject* RayCast2D(Vec2 world) const;
    // The object a press at this screen point reaches (a button, a blocking widget, or a press
    // area inside the column), or null.
    GameObject* PressTargetAt(Vec2 screen) const;

    // --- focus and words (the keyboard's and the accessibility mirror's) ---
    // The object drawn with the focus ring over everything while it is active (null: none).
    void SetFocus(GameObject* obj) { focus_ = obj; }
    GameObject* Focus() const;
    // The ring's two strokes: a dark outer one and a light inner one, so it shows on any colour.
    void SetFocusColors(Color32 outer, Color32 inner) {
        focusOuter_ = outer;
        focusInner_ = inner;
    }
    // An object's rectangle on the screen in pixels: a widget's, or its sprite's as the camera
    // shows it; none for other objects.
    std::optional<Rect> ScreenRectOf(const GameObject& o) const;
    // What the game says in words as it happens.
    Announcer& GetAnnouncer() { return announcer_; }
    const Announcer& GetAnnouncer() const { return announcer_; }

    // --- state dump ---
    // The game's named sections of the state dump.
    StateHooks& GetStateHooks() { return stateHooks_; }
    const StateHooks& GetStateHooks() const { return stateHooks_; }

  private:
    friend class GameObject;
    struct Action {
        std::uint64_t id;
        std::weak_ptr<GameObject> owner;
        double due;
        std::uint64_t frame;
        std::function<void()> fn;
        std::string label;
    };

    std::shared_ptr<GameObject> NewObject(std::string name);
    void Register(GameObject* o) { byId_[o->Id()] = o; }
    void Unregister(std::uint64_t id) { byId_.erase(id); }
    void OnAttach(Component& c);
    void DropActionsOfHidden();
    // A hidden subtree loses its actions and tweens, and its looks come back to rest.
    void OnHidden(GameObject& o);
    struct TweenRun;
    void BeginTween(TweenRun& run);
    void AdvanceTween(TweenRun& run, GameObject& owner);
    // Writes one property of o's look (a look back at rest is dropped).
    void SetLook(GameObject& o, TweenProperty p, const TweenValue& v);
    void StepTweens();
    void ShowPressed(Button& b, bool pressed);
    void TrackHeldButton();
    void AddSceneFade(DrawList& dl);
    void ProcessEvents();
    void RunStarts();
    void DispatchPresses();
    GameObject* WorldPressAt(Vec2 screen) const;
    GameObject* WidgetAtIn(Vec2 screen, GameObject* capture) const;
    void RunUpdates();
    void RunActions();
    void FlushDestroyed();
    void DoLoadScene(const std::string& name);
    void BuildDrawList();
    void AddFocusRing(DrawList& dl) const;
    std::shared_ptr<GameObject> CloneTree(const GameObject& src, std::vector<Component*>& made);
    void Detach(GameObject& o);
    void AttachTo(std::shared_ptr<GameObject> o, GameObject* parent);

    Services services_;
    Renderer* renderer_ = nullptr;
    const TextMeasurer* measurer_;
    FixedWidthTextMeasurer fixedMeasurer_;

    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::vector<std::string> sceneOrder_;
    std::string currentScene_;
    std::optional<std::string> pendingScene_;

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<std::shared_ptr<GameObject>> templates_;
    std::unordered_map<std::uint64_t, GameObject*> byId_;
    std::uint64_t nextId_ = 1;
    std::vector<std::weak_ptr<GameObject>> toDestroy_;
    bool building_ = false;
    std::vector<Component*> awakeQueue_;

    std::vector<Action> actions_;
    struct TweenRun {
        std::uint64_t id;
        std::weak_ptr<GameObject> owner;
        Tween tween;
        double begin;  // game time its delay ends
        bool begun = false;
        bool done = false;
        TweenValue from{};
    };
    std::vector<TweenRun> tweens_;
    std::uint64_t nextTween_ = 1;
    bool reduceMotion_ = false;
    std::optional<bool> reduceMotionOverride_;
    bool systemDark_ = false;
    std::function<void()> onSystemDark_;
    bool inFront_ = true;
    std::function<void(bool)> onInFront_;
    double sceneFade_ = 0.2;
    std::vector<DrawItem> fadeItems_;  // the last picture of the scene left
    std::size_t sceneItems_ = 0;       // items of the last draw list before the fade's
    double fadeStart_ = 0;
    std::uint64_t nextAction_ = 1;
    double time_ = 0;
    std::uint64_t frame_ = 0;
    int targetFps_ = 60;

    std::vector<InputEvent> events_;
    Input input_;
    Camera camera_;
    Color32 outsideColor_{0, 0, 0, 255};
    bool quit_ = false;
    Ref<Button> pressedButton_;
    bool pressedShown_ = false;   // the held button is drawn pressed
    bool pressAccepted_ = false;  // its gate took the press
    Vec2 heldAt_;
    std::vector<std::weak_ptr<GameObject>> captures_;
    std::weak_ptr<GameObject> frameCapture_;  // the capture this frame's input was read under
    std::weak_ptr<GameObject> holdCard_;
    bool held_ = false;
    bool screenOn_ = false;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;

    DrawList drawList_;
    DrawList previousDrawList_;
    bool drawChanged_ = true;
    std::vector<Component*> scratch_;
    std::vector<std::pair<std::weak_ptr<GameObject>, Component*>> unstarted_;
    std::uint64_t treeVersion_ = 0;
    std::vector<DrawItem> uiItems_;
    std::vector<DrawItem> sortedItems_;
    std::vector<int> sortKeys_;

    StateHooks stateHooks_;
    Ref<GameObject> focus_;
    Color32 focusOuter_{20, 20, 28, 255};
    Color32 focusInner_{255, 214, 64, 255};
    Announcer announcer_;
};

}  // namespace qm

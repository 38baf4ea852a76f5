// The runtime's frame: input, starts, press dispatch, updates, timed actions, scene loads and
// the draw list.
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/runtime/DrawItems.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"

namespace qm {

namespace {
// Drives a scene graph one frame at a time and turns it into a draw list. RunOneFrame fixes the
// order: posted calls, queued input, starts, presses, updates, timed actions, freeing of destroyed
// objects, a pending scene load, tweens and drawing. Game code run along the way may hide or
// destroy objects, so Destroy only marks them and FlushDestroyed frees them later; loops that call
// out re-check their targets. Hit tests and drawing share one tree walk, the first using laid-out
// positions and the second adding the looks that tweens move.
constexpr double kTimeEpsilon = 1e-6;

// Climbs from the object hit to the nearest button, itself included, so a press on a label or icon
// inside a button counts for that button.
Button* ButtonOf(GameObject* o) {
    for (; o; o = o->Parent()) {
        if (auto* b = o->GetComponent<Button>()) {
            return b;
        }
    }
    return nullptr;
}

// An object counts as being within itself.
bool Within(const GameObject* o, const GameObject& root) {
    for (; o; o = o->Parent()) {
        if (o == &root) {
            return true;
        }
    }
    return false;
}

// Plain text and panels without a background let a press through to what lies behind them.
bool BlocksPresses(const GameObject& o) {
    if (o.GetComponent<Button>()) {
        return true;
    }
    if (auto* img = o.GetComponent<Image>(); img && img->raycastTarget) {
        return true;
    }
    if (auto* p = o.GetComponent<Panel>(); p && p->hasBackground) {
        return true;
    }
    return false;
}

// Depth-first walk of active, live objects with their world transform and widget rectangle:
// as laid out (what presses meet), or as drawn (through the objects' looks).
struct WalkState {
    Vec3 pos;
    Vec2 scale{1, 1};
    // Once set it carries down, so anything below a widget counts as interface and not as part of
    // the world.
    bool inWidget = false;
    Rect screen;  // nearest widget's screen rectangle, as laid out
    // Drawn walks only: the alpha from above, and where a laid-out screen point p is drawn,
    // p * uiScale + uiShift.
    float alpha = 1;
    Vec2 uiScale{1, 1};
    Vec2 uiShift;
    // The uniform scale the looks from the root down add (a scale tween); 0 once one of them
    // scales unevenly or mirrors, which is drawn as it is.
    float motion = 1;
};

// Parents are visited before children and children in list order, so later calls lie on top. An
// inactive or destroyed object hides its whole subtree. The undrawn form ignores looks, which
// keeps press areas still while a tween moves the picture.
template <bool kDrawn, class Fn>
void WalkNode(GameObject& o, const WalkState& parent, Fn& fn) {
    if (!o.ActiveSelf() || o.IsDestroyed()) {
        return;
    }
    WalkState st = parent;  // the widget rectangle and the drawn transform carry down
    Vec3 lp = o.LocalPosition();
    Vec2 ls = o.LocalScale();
    const Look* look = kDrawn ? o.MovingLook() : nullptr;
    if (look) {
        lp = {lp.x + look->offset.x, lp.y + look->offset.y, lp.z};
        ls = {ls.x * look->scale.x, ls.y * look->scale.y};
        st.alpha *= look->alpha;
        // A zero stays zero through the product, so one uneven or mirrored look switches this off
        // for everything below it.
        st.motion *= look->scale.x == look->scale.y && look->scale.x > 0 ? look->scale.x : 0.0f;
    }
    // The parent's scale stretches the local offset in x and y; z is simply added.
    st.pos = {parent.pos.x + parent.scale.x * lp.x, parent.pos.y + parent.scale.y * lp.y,
              parent.pos.z + lp.z};
    st.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
    if (auto* w = o.GetComponent<Widget>()) {
        st.inWidget = true;
        st.screen = w->ScreenRect();
        if (look && (look->scale != Vec2{1, 1} || look->offset != Vec2{})) {
            // About the widget's own centre, then through its parents' looks.
            Vec2 c = st.screen.Center();
            Vec2 k = look->scale;
            Vec2 off = look->offset * o.GetRuntime().UiScale();
            // Keeps the centre fixed while scaling: with c.x = 100, k.x = 0.94 and no offset the
            // shift is 6, so x = 100 stays at 100 and x = 150 is drawn at 147. The parent's scale
            // and shift are then applied on top.
            st.uiShift = {parent.uiScale.x * (c.x * (1 - k.x) + off.x) + parent.uiShift.x,
                          parent.uiScale.y * (c.y * (1 - k.y) + off.y) + parent.uiShift.y};
            st.uiScale = {parent.uiScale.x * k.x, parent.uiScale.y * k.y};
        }
    }
    fn(o, st);
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        WalkNode<kDrawn>(*o.Child(i), st, fn);
    }
}

// The callback must not change the tree. Hit tests walk as laid out, drawing as drawn.
template <bool kDrawn = false, class Fn>
void Walk(const std::vector<std::shared_ptr<GameObject>>& roots, Fn& fn) {
    WalkState top;
    for (const auto& r : roots) {
        WalkNode<kDrawn>(*r, top, fn);
    }
}

// Components of live objects active in the hierarchy, in tree order.
void CollectActive(const GameObject& o, std::vector<Component*>& out, bool started) {
    if (!o.ActiveSelf() || o.IsDestroyed()) {
        return;
    }
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        Component* c = o.GetComponentAt(i);
        // The flag picks which half is wanted: RunStarts asks for components not yet started,
        // RunUpdates for started ones.
        if (c->Started() == started) {
            out.push_back(c);
        }
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        CollectActive(*o.Child(i), out, started);
    }
}

}  // namespace

Runtime::Runtime(int screenWidth, int screenHeight) : measurer_(&fixedMeasurer_) {
    camera_.SetScreenSize(screenWidth, screenHeight);
    camera_.Reset();
}

Runtime::~Runtime() {
    // Pending callbacks and hooks go before the objects they may refer to. Clearing the trees in
    // the body also means objects are destroyed while the runtime's other members still exist.
    actions_.clear();
    tweens_.clear();
    stateHooks_.Clear();
    pressedButton_.Reset();
    roots_.clear();
    templates_.clear();
}

void Runtime::SetTextMeasurer(const TextMeasurer* m) {
    // Null goes back to the built-in measurer, so measurer_ can be dereferenced without a check.
    measurer_ = m ? m : &fixedMeasurer_;
}

// --- scenes ---

void Runtime::RegisterScene(std::string name, SceneBuilder build) {
    // Registering a name again replaces its builder but keeps its place in sceneOrder_.
    if (!scenes_.count(name)) {
        sceneOrder_.push_back(name);
    }
    scenes_[std::move(name)] = std::move(build);
}

bool Runtime::HasScene(std::string_view name) const {
    return scenes_.count(std::string(name)) != 0;
}

bool Runtime::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("LoadScene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    // Only notes the name; the load happens near the end of a frame, when no update or action is
    // running. A second call before then replaces the first.
    pendingScene_ = std::string(name);
    return true;
}

bool Runtime::Boot(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("LoadScene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    // Loads at once instead of waiting for a frame, and builds a draw list so there is a picture
    // before the first RunOneFrame.
    DoLoadScene(std::string(name));
    BuildDrawList();
    return true;
}

void Runtime::DoLoadScene(const std::string& name) {
    screenOn_ = false;
    std::vector<std::shared_ptr<GameObject>> kept;
    // Only roots are sorted, so survival is decided per tree. A surviving root that was destroyed
    // goes with the rest.
    std::vector<std::shared_ptr<GameObject>> gone;
    for (auto& r : roots_) {
        (r->survives_ && !r->destroyed_ ? kept : gone).push_back(std::move(r));
    }
    roots_ = std::move(kept);
    std::erase_if(templates_, [](const auto& t) { return !t->survives_; });
    for (auto& g : gone) {
        g->parent_ = nullptr;
    }
    gone.clear();  // old objects end here, so every Ref to them reads empty from now on
    FlushDestroyed();
    DropActionsOfHidden();
    // A finger held across the load must not click anything in the new scene, so the press is
    // forgotten.
    pressedButton_.Reset();
    pressedShown_ = false;
    pressAccepted_ = false;
    camera_.Reset();
    currentScene_ = name;

    // While set, OnAttach queues Awake calls, so a component does not wake in a half-built scene.
    building_ = true;
    // The name must be registered: operator[] would add an empty builder for an unknown one, and
    // calling that throws. LoadScene and Boot check beforehand.
    scenes_[name](*this);
    building_ = false;
    // Awake for everything the builder made, in the order it was made; objects made by an Awake
    // wake at once.
    auto queue = std::move(awakeQueue_);
    awakeQueue_.clear();
    for (Component* c : queue) {
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
    }
    // Starts run inside the load, so the new scene is set up before it is first drawn.
    RunStarts();
}

// --- objects ---

std::shared_ptr<GameObject> Runtime::NewObject(std::string name) {
    std::shared_ptr<GameObject> o(new GameObject(this, nextId_++, std::move(name)));
    Register(o.get());
    return o;
}

GameObject& Runtime::CreateObject(std::string name, GameObject* parent) {
    auto o = NewObject(std::move(name));
    GameObject& ref = *o;
    AttachTo(std::move(o), parent);
    return ref;
}

GameObject& Runtime::CreateTemplate(std::string name) {
    auto o = NewObject(std::move(name));
    // Set before AttachTo, which uses it to file the object under templates_. That list is not
    // walked for updates, hit tests or drawing.
    o->template_ = true;
    GameObject& ref = *o;
    AttachTo(std::move(o), nullptr);
    return ref;
}

void Runtime::OnAttach(Component& c) {
    if (c.GetGameObject().template_) {
        return;  // template parts wake only as copies
    }
    // The raw component pointer is paired with a weak reference to its object, which RunStarts
    // tests before touching the pointer.
    unstarted_.push_back({c.GetGameObject().weak_from_this(), &c});
    if (building_) {
        awakeQueue_.push_back(&c);
        return;
    }
    // Outside a scene build Awake runs right here, before the attaching call returns.
    c.awoken_ = true;
    c.Awake();
}

std::shared_ptr<GameObject> Runtime::CloneTree(const GameObject& src,
                                               std::vector<Component*>& made) {
    // Builds a detached copy: nothing wakes yet, and the new components are gathered in `made`, a
    // parent's before its children's. The template and survival flags are not copied.
    auto o = NewObject(src.name_);
    o->active_ = src.active_;
    // Copies of a template's parts belong to the scene; copies of scene objects too.
    o->position_ = src.position_;
    o->scale_ = src.scale_;
    for (const auto& c : src.components_) {
        // Without a cloner the component is skipped with a warning, and the rest of the object is
        // still copied.
        if (!c->cloner_) {
            Log::Warning("Instantiate: a component of " + src.name_ + " cannot be copied");
            continue;
        }
        auto copy = c->cloner_(*c);
        copy->object_ = o.get();
        copy->cloner_ = c->cloner_;
        // The table keeps the first component of each built-in kind, so later ones of the same
        // kind do not replace it.
        if (copy->builtin_ && !o->builtins_[copy->builtin_]) {
            o->builtins_[copy->builtin_] = copy.get();
        }
        made.push_back(copy.get());
        o->components_.push_back(std::move(copy));
    }
    for (const auto& ch : src.children_) {
        auto kid = CloneTree(*ch, made);
        kid->parent_ = o.get();
        o->children_.push_back(std::move(kid));
    }
    return o;
}

GameObject& Runtime::Instantiate(const GameObject& tmpl, Vec3 pos, GameObject* parent) {
    std::vector<Component*> made;
    auto o = CloneTree(tmpl, made);
    // Only the copy's root takes `pos`; children keep their positions relative to it.
    o->position_ = pos;
    GameObject& ref = *o;
    AttachTo(std::move(o), parent);
    // Waking waits until the whole copy hangs in the tree, so an Awake can already reach its
    // parent, siblings and children.
    for (Component* c : made) {
        OnAttach(*c);
    }
    return ref;
}

void Runtime::Detach(GameObject& o) {
    // Tells a RunUpdates pass in progress that its list may be out of date.
    ++treeVersion_;
    auto& list = o.parent_ ? o.parent_->children_ : o.template_ ? templates_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; });
    if (it != list.end()) {
        // Erasing drops the tree's shared pointer, and the object is used again just below, so the
        // caller has to hold one of its own, as FlushDestroyed does.
        list.erase(it);
    }
    o.parent_ = nullptr;
}

void Runtime::AttachTo(std::shared_ptr<GameObject> o, GameObject* parent) {
    o->parent_ = parent;
    // An object placed under a template becomes part of it, so its components will not wake.
    if (parent && parent->template_) {
        o->template_ = true;
    }
    (parent ? parent->children_ : o->template_ ? templates_ : roots_).push_back(std::move(o));
}

void Runtime::Destroy(GameObject& obj) {
    if (obj.destroyed_) {
        return;
    }
    // The whole subtree is flagged at once, so lookups and updates skip it from now on. The memory
    // stays until FlushDestroyed, so pointers held by a running loop remain valid. Only the top
    // object is queued, as its children go with it.
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyed_ = true;
        for (auto& ch : o.children_) {
            mark(*ch);
        }
    };
    mark(obj);
    toDestroy_.push_back(obj.weak_from_this());
    DropActionsOfHidden();
}

void Runtime::DontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    while (root->parent_) {
        // A load looks at the flag on roots only, so marking any object keeps the entire tree it
        // belongs to.
        root = root->parent_;
    }
    root->survives_ = true;
}

GameObject* Runtime::FindById(std::uint64_t id) const {
    auto it = byId_.find(id);
    // A destroyed object can stay in byId_ until it is freed; it is reported as not found.
    return it == byId_.end() || it->second->destroyed_ ? nullptr : it->second;
}

void Runtime::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    // Visits inactive objects and those marked destroyed as well, so callers filter for
    // themselves, as FindAll does. The callback must not add or remove children or roots, which
    // would break the loops.
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        fn(o);
        for (auto& ch : o.children_) {
            visit(*ch);
        }
    };
    for (auto& r : roots_) {
        visit(*r);
    }
}

void Runtime::ForEachTemplate(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        fn(o);
        for (auto& ch : o.children_) {
            visit(*ch);
        }
    };
    for (auto& t : templates_) {
        visit(*t);
    }
}

std::vector<GameObject*> Runtime::FindAll(std::string_view path) const {
    std::vector<GameObject*> out;
    auto steps = SplitPath(path);
    if (steps.empty()) {
        return out;
    }
    ForEachObject([&](GameObject& o) {
        if (!o.destroyed_ && PathMatches(o, steps)) {
            out.push_back(&o);
        }
    });
    return out;
}

GameObject* Runtime::Find(std::string_view path) const {
    auto all = FindAll(path);
    return all.empty() ? nullptr : all.front();
}

void Runtime::FlushDestroyed() {
    // Works on a moved-out list, so a Destroy made while objects are being freed queues for the
    // next flush instead of changing the vector under the loop.
    auto list = std::move(toDestroy_);
    toDestroy_.clear();
    for (auto& w : list) {
        // The lock fails for an object that already went together with its parent.
        if (auto o = w.lock()) {
            Detach(*o);
        }
    }
    stateHooks_.DropOrphans();
}

// --- timed actions ---

std::uint64_t Runtime::After(GameObject& owner, double seconds, std::function<void()> fn,
                             std::string label) {
    // A refused action returns 0 and its function is not run.
    if (owner.destroyed_ || !owner.ActiveInHierarchy()) {
        Log::Warning("Timed action on hidden or destroyed " + owner.Path() + " dropped");
        return 0;
    }
    std::uint64_t id = nextAction_++;
    // The current frame is stored with the action, and RunActions uses it to hold the action back
    // until a later frame, even with a delay of 0.
    actions_.push_back({id, owner.weak_from_this(), time_ + std::max(0.0, seconds), frame_,
                        std::move(fn), std::move(label)});
    return id;
}

void Runtime::DropActionsOfHidden() {
    // Raised on each call, since callers come here after hiding or destroying something. Actions
    // and tweens removed here do not return when the object is shown again.
    ++treeVersion_;
    auto gone = [](const std::weak_ptr<GameObject>& w) {
        auto o = w.lock();
        return !o || o->destroyed_ || !o->ActiveInHierarchy();
    };
    std::erase_if(actions_, [&](const Action& a) { return gone(a.owner); });
    std::erase_if(tweens_, [&](const TweenRun& t) { return gone(t.owner); });
}

std::vector<PendingAction> Runtime::PendingActions() const {
    std::vector<PendingAction> out;
    for (const auto& a : actions_) {
        auto o = a.owner.lock();
        out.push_back({a.id, o ? o->Path() : std::string(), a.due, a.label});
    }
    return out;
}

std::optional<double> Runtime::TimeUntilNextAction() const {
    std::optional<double> best;
    if (held_) {
        return best;  // nothing comes due while no time passes
    }
    for (const auto& a : actions_) {
        // An overdue action counts as 0 seconds away, which is what NeedsFrame looks for.
        double left = std::max(0.0, a.due - time_);
        if (!best || left < *best) {
            best = left;
        }
    }
    return best;
}

void Runtime::RunActions() {
    // Runs due actions in order of due time; equal times keep the order they were added, as the
    // comparison is strict. The search restarts after each call because an action may add or drop
    // others.
    for (;;) {
        auto best = actions_.end();
        for (auto it = actions_.begin(); it != actions_.end(); ++it) {
            // Skipping actions made in this frame stops a zero-delay action that re-adds itself
            // from looping forever.
            if (it->frame < frame_ && it->due <= time_ + kTimeEpsilon &&
                (best == actions_.end() || it->due < best->due)) {
                best = it;
            }
        }
        if (best == actions_.end()) {
            return;
        }
        // Taken out of the list before it is called, so the function is free to change actions_.
        Action a = std::move(*best);
        actions_.erase(best);
        auto o = a.owner.lock();
        if (o && !o->destroyed_ && o->ActiveInHierarchy()) {
            a.fn();
        }
    }
}

// --- frames ---

void Runtime::PostToMain(std::function<void()> fn) {
    // Other threads may call this, so only the push happens under the lock; the function itself
    // runs at the start of the next unheld frame.
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void Runtime::RunOneFrame(double dt, bool draw) {
    if (held_) {
        // The game stands still under the hold card: only resizes and the picture go on.
        ++frame_;
        ProcessEvents();
        if (draw) {
            DrawFrame();
        }
        return;
    }
    // After a long stall game time moves by kMaxFrameSeconds at most, and a negative step counts
    // as none.
    time_ += std::clamp(dt, 0.0, kMaxFrameSeconds);
    ++frame_;
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(postMutex_);
        // The list is swapped out and run without the lock, so a posted function can call
        // PostToMain without deadlock; what it posts runs in the next frame.
        posted.swap(posted_);
    }
    for (auto& fn : posted) {
        fn();
    }
    ProcessEvents();
    RunStarts();
    DispatchPresses();
    RunUpdates();
    RunActions();
    FlushDestroyed();
    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        // Cleared before the load, so a LoadScene called by the new scene's builder, Awake or
        // Start is kept for the next frame.
        pendingScene_.reset();
        if (sceneFade_ > 0) {
            // The picture last drawn fades out over the new scene; the load is not delayed. Only
            // the scene's own items: a fade still running is not carried into the next one.
            fadeItems_.assign(drawList_.items.begin(),
                              drawList_.items.begin() + static_cast<std::ptrdiff_t>(sceneItems_));
            fadeStart_ = time_;
        }
        DoLoadScene(name);
    }
    // Steps after game code and any load, so what is drawn shows tween values at this frame's
    // time_.
    StepTweens();
    if (draw) {
        DrawFrame();
    }
}

void Runtime::DrawFrame() {
    BuildDrawList();
    if (renderer_) {
        renderer_->Draw(drawList_);
    }
}

bool Runtime::NeedsFrame() const {
    if (held_) {
        // Under a hold, time stands still, so only queued events or a changed picture ask for a
        // frame.
        return !events_.empty() || drawChanged_;
    }
    if (!events_.empty() || input_.AnyContact() || pendingScene_ || !toDestroy_.empty() ||
        drawChanged_ || Moving()) {
        return true;
    }
    {
        // The const_cast is needed because locking changes the mutex while this method is const.
        std::lock_guard lock(const_cast<std::mutex&>(postMutex_));
        if (!posted_.empty()) {
            return true;
        }
    }
    auto next = TimeUntilNextAction();
    return next && *next <= 0;
}

void Runtime::ProcessEvents() {
    // Resizes and quits are the runtime's; the rest is input. An event that must wait keeps
    // itself and everything queued after it for the next frame.
    float scale = UiScale();
    input_.BeginFrame();
    // The capturer is settled once here and kept in frameCapture_, so a capture made by game code
    // later in the frame takes effect in the next one.
    GameObject* capture = InputCapturer();
    frameCapture_ = capture ? capture->weak_from_this() : std::weak_ptr<GameObject>();
    input_.SetCaptured(capture != nullptr);
    std::size_t used = 0;
    for (; used < events_.size(); ++used) {
        const InputEvent& e = events_[used];
        if (e.type == InputEvent::Type::Resize) {
            camera_.SetScreenSize(e.width, e.height);
            camera_.SetSafeArea(e.insets);
        } else if (e.type == InputEvent::Type::Quit) {
            quit_ = true;
        } else if (!input_.Apply(e, time_, scale)) {
            // With a finger's down and up both queued, the down is applied now and the up waits,
            // so even a very quick tap shows as pressed for one frame.
            break;
        }
    }
    // Removes just the handled events; the one that had to wait becomes the first of the next
    // frame.
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(used));
    // The scale is read again, since a resize handled above may have changed it.
    input_.EndFrame(UiScale());
}

void Runtime::RunStarts() {
    // Most frames start nothing: look for a ready component before walking the tree.
    std::erase_if(unstarted_,
                  [](const auto& e) { return e.first.expired() || e.second->started_; });
    bool ready = false;
    for (const auto& [w, c] : unstarted_) {
        GameObject& o = c->GetGameObject();
        // The same conditions as before the Start call below. A hidden component stays in
        // unstarted_ and starts in the first frame it is active.
        if (c->awoken_ && !o.destroyed_ && o.ActiveInHierarchy()) {
            ready = true;
            break;
        }
    }
    if (!ready) {
        return;
    }
    scratch_.clear();
    for (const auto& r : roots_) {
        CollectActive(*r, scratch_, false);
    }
    if (scratch_.empty()) {
        return;
    }
    // Loops over a copy, so nothing a Start does to scratch_ can disturb it. Components made by a
    // Start are not in it and wait for the next pass.
    auto list = scratch_;
    for (Component* c : list) {
        GameObject& o = c->GetGameObject();
        // Checked again for each one, since an earlier Start may have hidden or destroyed this
        // object.
        if (c->awoken_ && !c->started_ && !o.destroyed_ && o.ActiveInHierarchy()) {
            c->started_ = true;
            c->Start();
        }
    }
}

void Runtime::DispatchPresses() {
    // Under a capture only its own buttons are pressed or clicked, and the world never is.
    auto locked = frameCapture_.lock();
    GameObject* capture = locked && !locked->destroyed_ ? locked.get() : nullptr;
    // Yields null for a button outside the capturer, so the callers need just one test.
    auto reachable = [capture](Button* b) {
        return b && (!capture || Within(&b->GetGameObject(), *capture)) ? b : nullptr;
    };
    // The release comes before the press: one frame can hold the end of the old contact and the
    // beginning of the next, and the old button must be settled before pressedButton_ is
    // overwritten.
    if (input_.PrimaryWentUp()) {
        Button* b = pressedButton_.Get();
        pressedButton_.Reset();
        if (b && pressedShown_) {
            ShowPressed(*b, false);
        }
        pressedShown_ = false;
        pressAccepted_ = false;
        // A click needs the release to land on the button that was pressed, with the button still
        // interactable, alive and shown. A cancelled contact lets the button go back without a
        // click.
        if (b && !input_.ReleaseCanceled() &&
            reachable(ButtonOf(WidgetAtIn(input_.ReleasePosition(), capture))) == b &&
            b->interactable && !b->GetGameObject().destroyed_ &&
            b->GetGameObject().ActiveInHierarchy()) {
            b->Click();
        }
    }
    if (input_.PrimaryWentDown()) {
        Vec2 at = input_.PressPosition();
        // Widgets come first. A background panel or image without a button still swallows the
        // press, so it does not reach the world behind.
        if (GameObject* w = WidgetAtIn(at, capture)) {
            Button* b = reachable(ButtonOf(w));
            pressedButton_ = (b && b->interactable) ? b : nullptr;
            // A press the button's gate refuses shows nothing.
            pressAccepted_ = b && b->AcceptsPress();
            pressedShown_ = pressAccepted_;
            heldAt_ = at;
            if (pressAccepted_) {
                ShowPressed(*b, true);
            }
        } else if (GameObject* hit = WorldPressAt(at)) {
            // Goes by index and reads the size each time, so an OnPress that adds a component
            // cannot invalidate the loop.
            for (std::size_t i = 0; i < hit->components_.size(); ++i) {
                hit->components_[i]->OnPress();
            }
        }
    } else if (input_.PointerHeld()) {
        TrackHeldButton();
    }
}

void Runtime::TrackHeldButton() {
    Button* b = pressedButton_.Get();
    // A contact that has not moved skips the tree walk; heldAt_ is where the last test was made.
    if (!b || !pressAccepted_ || input_.PointerPosition() == heldAt_) {
        return;
    }
    heldAt_ = input_.PointerPosition();
    // Sliding off lets the button go back; sliding on again presses it again.
    const bool over = ButtonOf(WidgetAt(heldAt_)) == b;
    if (over != pressedShown_) {
        ShowPressed(*b, over);
        pressedShown_ = over;
    }
}

void Runtime::RunUpdates() {
    scratch_.clear();
    for (const auto& r : roots_) {
        CollectActive(*r, scratch_, true);
    }
    // Updates may make or destroy objects; the pointers stay valid until the frame's end.
    std::vector<Component*> list;
    // Swapping empties scratch_ and keeps its storage; the swap after the loop hands the storage
    // back for the next frame.
    list.swap(scratch_);
    std::uint64_t version = treeVersion_;
    for (Component* c : list) {
        GameObject& o = c->GetGameObject();
        // Re-check only once something was hidden, destroyed or moved in the tree.
        if (version == treeVersion_ || (!o.destroyed_ && o.ActiveInHierarchy())) {
            c->Update();
        }
    }
    list.swap(scratch_);
}

// --- hit tests ---

void Runtime::CaptureInput(GameObject& obj) {
    // Removing any earlier entry first keeps one per object and moves a repeated capture to the
    // top of the stack.
    ReleaseInput(obj);
    captures_.push_back(obj.weak_from_this());
}

void Runtime::ReleaseInput(GameObject& obj) {
    std::erase_if(captures_, [&obj](const std::weak_ptr<GameObject>& w) {
        auto o = w.lock();
        return !o || o.get() == &obj;
    });
}

void Runtime::SetHoldCard(GameObject& card) {
    // The card has to outlive scene loads, as a hold may come in any scene.
    DontDestroyOnLoad(card);
    card.SetActive(held_);
    holdCard_ = card.weak_from_this();
}

void Runtime::Hold(bool on) {
    if (on == held_) {
        return;
    }
    held_ = on;
    // Asks for a frame even though time has stopped; otherwise the card would not appear or vanish
    // until something else caused a draw.
    drawChanged_ = true;
    auto card = holdCard_.lock();
    if (!card || card->destroyed_) {
        return;
    }
    if (on) {
        // Drawn last, over everything, and the only thing that sees the input.
        GameObject* root = card.get();
        while (root->parent_) {
            root = root->parent_;
        }
        auto it = std::find_if(roots_.begin(), roots_.end(),
                               [root](const auto& r) { return r.get() == root; });
        if (it != roots_.end()) {
            // Moves the card's root to the end and keeps the others in order: A, card, B, C
            // becomes A, B, C, card. Later roots draw on top and win hit tests.
            std::rotate(it, it + 1, roots_.end());
        }
        card->SetActive(true);
        CaptureInput(*card);
    } else {
        ReleaseInput(*card);
        card->SetActive(false);
    }
}

GameObject* Runtime::InputCapturer() const {
    // The newest usable capture wins. One that is hidden is skipped but stays in the list, so an
    // older capturer takes over while it is away.
    for (auto it = captures_.rbegin(); it != captures_.rend(); ++it) {
        auto o = it->lock();
        if (o && !o->destroyed_ && !o->template_ && o->ActiveInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

GameObject* Runtime::WidgetAtIn(Vec2 screen, GameObject* capture) const {
    GameObject* top = nullptr;
    auto fn = [&](GameObject& o, const WalkState& st) {
        const auto* w = o.GetComponent<Widget>();
        // A button is tested against its own press rectangle, which may differ from its laid-out
        // one; other blockers use the laid-out rectangle.
        if (w && BlocksPresses(o) &&
            (o.GetComponent<Button>() ? w->ScreenPressRect() : st.screen).Contains(screen) &&
            (!capture || Within(&o, *capture))) {
            // Keeps overwriting, so the last match in tree order, the one drawn on top, is the
            // answer.
            top = &o;
        }
    };
    Walk(roots_, fn);
    // Under a capture a miss returns the capturer itself, so the press ends there and does not
    // fall through to the world.
    return top || !capture ? top : capture;
}

GameObject* Runtime::RayCast2D(Vec2 world) const {
    GameObject* top = nullptr;
    int topOrder = 0;
    auto fn = [&](GameObject& o, const WalkState& st) {
        if (st.inWidget) {
            return;
        }
        auto* s = o.GetComponent<Sprite>();
        if (!s || !s->pressArea || !s->image) {
            return;
        }
        Rect r = s->PressRectAt(st.pos, st.scale);
        // Sprites with equal sortOrder go to the later one in the tree, hence >= and not >.
        if (r.Contains(world) && (!top || s->sortOrder >= topOrder)) {
            top = &o;
            topOrder = s->sortOrder;
        }
    };
    Walk(roots_, fn);
    return top;
}

GameObject* Runtime::PressTargetAt(Vec2 screen) const {
    if (GameObject* w = WidgetAt(screen)) {
        // Reports the button rather than the label or image that was hit inside it.
        Button* b = ButtonOf(w);
        return b ? &b->GetGameObject() : w;
    }
    return WorldPressAt(screen);
}

GameObject* Runtime::WorldPressAt(Vec2 screen) const {
    // Outside the column the world is covered over: nothing there takes a press.
    if (!Column().Contains(screen)) {
        return nullptr;
    }
    Vec3 p = camera_.ScreenToWorld(screen);
    return RayCast2D({p.x, p.y});
}

// --- drawing ---

void Runtime::BuildDrawList() {
    // The last picture is kept for the comparison at the end, and swapping reuses both lists'
    // storage.
    std::swap(previousDrawList_, drawList_);
    DrawList& dl = drawList_;
    dl.width = ScreenWidth();
    dl.height = ScreenHeight();
    dl.clearColor = outsideColor_;
    dl.items.clear();
    uiItems_.clear();
    sortKeys_.clear();
    // World items go straight into the list with their sort keys; widgets follow them.
    const Rect col = Column();
    WorldItems worldItems(camera_, *measurer_, col, dl.items, sortKeys_);
    WidgetItems widgets(UiScale(), *measurer_, uiItems_);
    auto fn = [&](GameObject& o, const WalkState& st) {
        const bool world = !st.inWidget;
        // Objects below a widget that are not widgets themselves draw nothing.
        if (!world && !o.GetComponent<Widget>()) {
            return;
        }
        std::vector<DrawItem>& into = world ? dl.items : uiItems_;
        const std::size_t first = into.size();
        if (world) {
            // A tiny scale (a pop from nothing) is drawn as it is.
            const bool moving = st.motion > 0.05f && st.motion != 1.0f;
            worldItems.Add(o, st.pos, st.scale, moving ? st.motion : 1.0f);
        } else {
            widgets.Add(o, st.screen, st.uiScale, st.uiShift);
        }
        // Most objects are at rest under opaque parents: their colours stay as they are.
        if (const Look* look = o.MovingLook(); look || st.alpha != 1.0f) {
            // st.alpha already holds this look's alpha and its ancestors'; the tint comes from the
            // object's own look alone, so it does not spread to children.
            ShadeItems(into, first, (look ? *look : kLookAtRest).tint, st.alpha);
        }
    };
    Walk<true>(roots_, fn);
    // Sorting happens while the list holds nothing but world items, so the bands and widgets added
    // afterwards stay above them. The 4 matches the most bands that can follow.
    worldItems.Sort(sortedItems_, uiItems_.size() + 4);
    // The outside colour covers whatever of the world reaches past the column (a zoomed board,
    // the backdrop): the bands left and right, below and above it.
    const float sw = static_cast<float>(dl.width), sh = static_cast<float>(dl.height);
    // On a 1000 by 600 screen with a column at x = 300, 400 wide and full height, the side bands
    // cover 0..300 and 700..1000, and the other two have no height.
    const Rect bands[] = {{0, 0, col.x, sh},
                          {col.x + col.w, 0, sw - col.x - col.w, sh},
                          {col.x, 0, col.w, col.y},
                          {col.x, col.y + col.h, col.w, sh - col.y - col.h}};
    for (const Rect& b : bands) {
        // Bands of half a pixel or less, such as rounding leaves, are skipped.
        if (b.w > 0.5f && b.h > 0.5f) {
            DrawRect band;
            band.rect = b;
            band.color = outsideColor_;
            dl.items.emplace_back(band);
        }
    }
    for (auto& u : uiItems_) {
        dl.items.push_back(std::move(u));
    }
    AddFocusRing(dl);
    // Counted before the fade is added, so the next scene load can copy this scene's picture
    // without it.
    sceneItems_ = dl.items.size();
    AddSceneFade(dl);
    // While two pictures in a row differ, NeedsFrame keeps asking for another; an identical one
    // lets the runtime go idle.
    drawChanged_ = !(drawList_ == previousDrawList_);
}

}  // namespace qm
